# make run: install what is missing, build an optimised shell, start it on the simulated car.
# make test: the same set-up, then every test under the sanitizers.
# make release: every program, library and benchmark of the optimised build (CI builds it so that it keeps
# compiling; the tests build and run under the sanitizers in make test).
# make fuzz: every fuzz target built with clang and run for FUZZ_SECONDS each past its seeds.
# make screens: the optimised shell, headless on the simulated car, writes a picture of each screen to
# docs/screens/ (the README's "Screens").
BUILD ?= build
RUN_BUILD ?= build-run
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 5
ROOT ?= run-root
JOBS ?= $(shell tools/build-jobs.sh)
RUN_ARGS ?=
RUN_TARGETS = velmoraui velmora-simd velmora-sim velmora-navisim velmora-carplayservice velmora-carplayclient velmora-reg velmora-skin default-skin bar-skins ring-tone guidance-sounds wallpaper wrenbt_sdk velmora-phonelink AdbDriver

.PHONY: all deps configure build configure-run build-run release run screens test configure-fuzz fuzz clean

all: build

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

configure-run: deps
	@cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF >/dev/null

build-run: configure-run
	@cmake --build $(RUN_BUILD) -j $(JOBS) --target $(RUN_TARGETS)

release: configure-run
	@cmake --build $(RUN_BUILD) -j $(JOBS)

run: build-run
	@tools/prepare-root.sh $(RUN_BUILD) $(ROOT)
	$(RUN_BUILD)/velmoraui --root $(ROOT) $(RUN_ARGS)

screens: build-run
	@tools/screens.sh $(RUN_BUILD) docs/screens
	@tools/settings-screens.sh $(RUN_BUILD) docs/screens

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

configure-fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON >/dev/null

fuzz: configure-fuzz
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-targets
	@tools/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(FUZZ_BUILD)
