/*
 * Runs SimulatorProcess against small shell scripts in place of the real program and checks how
 * Start and Stop deal with them. A script leaves its pid and arguments as files in a temporary
 * folder, and the tests read these back to see what was started and whether it still lives. Start
 * is taken through a ready mark, an early exit, a missing program and a timeout, and Stop through
 * a child that ignores termination.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SimulatorProcess.h"

using velmora::SimulatorProcess;

namespace {

// SetUp creates dir but not root, so whatever needs root, a script or a test, makes it with its
// parents.
class FakeSimulator : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/velmora-sim-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        root = dir + "/root";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A stand-in for velmora-simd: records its pid and arguments, then runs body.
    std::string Script(const std::string& body) {
        std::string path = dir + "/fake-simd";
        // The temporary stream closes at the end of the statement, before the script is run; Linux
        // refuses to execute a file still open for writing.
        std::ofstream(path) << "#!/bin/sh\necho $$ > \"" << dir << "/pid\"\necho \"$@\" > \"" << dir
                            << "/args\"\n"
                            << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Signal 0 tests for existence without sending anything. The pid > 0 check matters because a
    // missing file reads as 0, and kill(0, 0) would address the test's own process group and
    // succeed. An exited child that has not been reaped still counts as alive.
    bool Alive() {
        pid_t pid = std::atoi(Read("pid").c_str());
        return pid > 0 && kill(pid, 0) == 0;
    }

    std::string dir, root;
};

// $2 is the root, since the arguments begin with --root. The exec keeps the recorded pid for the
// sleep.
const char kGetReady[] = "mkdir -p \"$2/.velmora/sim\" && touch \"$2/.velmora/sim/ready\"\nexec sleep 60";

} // namespace

TEST_F(FakeSimulator, StartsWithTheRootWaitsForReadyAndStops) {
    SimulatorProcess sim;
    std::string why;
    ASSERT_TRUE(sim.Start(Script(kGetReady), root, 60000, &why)) << why;
    EXPECT_TRUE(sim.Running());
    std::string args = Read("args");
    // The descriptor number after --parent-fd can vary, so the comparison stops before it.
    std::string want = "--root " + root + " --parent-fd ";
    EXPECT_EQ(args.substr(0, want.size()), want) << args;
    EXPECT_TRUE(Alive());
    sim.Stop();
    EXPECT_FALSE(sim.Running());
    EXPECT_FALSE(Alive());
}

// The mark is in place before Start, and the script exits without making one. Start must report
// the early end, well inside the 60 second limit.
TEST_F(FakeSimulator, ReadyMarkOfAnEarlierRunDoesNotCount) {
    std::filesystem::create_directories(root + "/.velmora/sim");
    std::ofstream(SimulatorProcess::ReadyFile(root)) << "";
    SimulatorProcess sim;
    std::string why;
    EXPECT_FALSE(sim.Start(Script("exit 0"), root, 60000, &why));
    EXPECT_NE(why.find("ended before it was ready"), std::string::npos) << why;
    EXPECT_FALSE(sim.Running());
}

TEST_F(FakeSimulator, MissingProgramIsReported) {
    SimulatorProcess sim;
    std::string why;
    EXPECT_FALSE(sim.Start(dir + "/velmora-simd", root, 60000, &why));
    EXPECT_EQ(why, dir + "/velmora-simd is missing");
}

TEST_F(FakeSimulator, NotReadyInTimeIsStopped) {
    SimulatorProcess sim;
    std::string why;
    EXPECT_FALSE(sim.Start(Script("exec sleep 60"), root, 100, &why));
    EXPECT_NE(why.find("not ready in time"), std::string::npos) << why;
    EXPECT_FALSE(Alive());
}

TEST_F(FakeSimulator, OneThatIgnoresTerminationIsKilled) {
    SimulatorProcess sim;
    std::string why;
    // The shell itself stays in a loop, so the recorded pid ignores SIGTERM; a sleep that outlives
    // it ends within a second.
    std::string body = std::string("trap '' TERM\n") +
                       "mkdir -p \"$2/.velmora/sim\" && touch \"$2/.velmora/sim/ready\"\n" +
                       "while :; do sleep 1; done";
    ASSERT_TRUE(sim.Start(Script(body), root, 60000, &why)) << why;
    sim.Stop();
    EXPECT_FALSE(Alive());
}
