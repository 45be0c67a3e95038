# make run: install what is missing, build, start the shell on the simulated car.
# make test: the same set-up, then every test under the sanitizers.
BUILD ?= build
ROOT ?= run-root
JOBS ?= $(shell tools/build-jobs.sh)
RUN_ARGS ?=

.PHONY: all deps configure build run test clean

all: build

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/prepare-root.sh $(BUILD) $(ROOT)
	$(BUILD)/velmoraui --root $(ROOT) $(RUN_ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
