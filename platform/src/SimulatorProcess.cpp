/*
 * Starts a child program, waits until its ready file exists, and ends it again. Start stops any
 * earlier child, makes the pipe, spawns, and then polls for the ready file, the child's exit and
 * the deadline in that order. Stop also cleans up when Start fails after the pipe is made. A pid_
 * above 0 stands for a child not yet reaped and a lifeline_ of 0 or more for an open write end;
 * Stop sets both back to -1.
 */
#include "SimulatorProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace velmora {
namespace {

constexpr int kPollMs = 20;
constexpr int kStopGraceMs = 3000;

// A pipe whose read end the child inherits and whose write end stays here alone.
bool Lifeline(int* readEnd, int* writeEnd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // Both ends start as close-on-exec. Clearing the flag on the read end lets it through the
    // spawn, while the write end cannot reach a child, where a copy would keep the pipe open after
    // this process has died.
    fcntl(fds[0], F_SETFD, 0);
    *readEnd = fds[0];
    *writeEnd = fds[1];
    return true;
}

// True once the child has ended (and is reaped).
bool Ended(pid_t pid, int* status) {
    // waitpid gives 0 while the child runs, so only its own pid counts as ended. After that the
    // pid may be reused and must not be signalled again.
    return waitpid(pid, status, WNOHANG) == pid;
}

} // namespace

SimulatorProcess::~SimulatorProcess() {
    Stop();
}

std::string SimulatorProcess::DefaultProgram() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "velmora-simd").string();
}

std::string SimulatorProcess::ReadyFile(const std::string& root) {
    return (std::filesystem::path(root) / ".velmora" / "sim" / "ready").string();
}

bool SimulatorProcess::Start(const std::string& program, const std::string& root, int readyMs,
                             std::string* why) {
    Stop();
    if (access(program.c_str(), X_OK) != 0) {
        *why = program + " is missing";
        return false;
    }
    // A ready mark left by an earlier run must not pass for this one.
    std::string ready = ReadyFile(root);
    std::error_code ec;
    std::filesystem::remove(ready, ec);
    int readEnd = -1;
    if (!Lifeline(&readEnd, &lifeline_)) {
        *why = "cannot make the simulator's pipe";
        return false;
    }
    std::vector<std::string> args = {program, "--root", root, "--parent-fd", std::to_string(readEnd)};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ);
    close(readEnd);
    if (rc != 0) {
        // A failed spawn leaves pid_ unspecified; with -1, Stop closes the write end and signals
        // nobody.
        pid_ = -1;
        Stop();
        *why = "cannot start " + program;
        return false;
    }
    // Real time: the simulator is another process, not driven by the program's clock.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readyMs);
    for (;;) {
        if (std::filesystem::exists(ready, ec))
            return true;
        int status = 0;
        if (Ended(pid_, &status)) {
            pid_ = -1;
            Stop();
            *why = program + " ended before it was ready";
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            Stop();
            *why = program + " was not ready in time";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

void SimulatorProcess::Stop() {
    if (lifeline_ >= 0) {
        close(lifeline_);
        lifeline_ = -1;
    }
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int waited = 0; !Ended(pid_, &status); waited += kPollMs) {
        if (waited >= kStopGraceMs) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    pid_ = -1;
}

} // namespace velmora
