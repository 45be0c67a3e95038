/*
 * Runs the simulator as a child process and follows it by polling every 10 ms, for its ready file
 * while starting and for its exit while stopping. The one piece of state is m_pid, where -1 means
 * there is no child. Start, WaitExit and Stop all collect the child through Reap, which resets
 * m_pid, so a pid the kernel may have reused is not signalled later.
 */
#include "sim/frame/SimulatorProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sim/frame/SimPaths.h"

extern char** environ;

namespace velmora::sim {
namespace {

constexpr int kStepMs = 10;

// Follows the shell's convention: an exit with 3 gives 3, a death by SIGKILL (9) gives 137.
int ExitCode(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

SimulatorProcess::~SimulatorProcess() {
    Stop();
}

std::string SimulatorProcess::DefaultBinary() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "velmora-simd";
    return (self.parent_path() / "velmora-simd").string();
}

bool SimulatorProcess::Reap(int* status, bool block) {
    if (m_pid <= 0)
        return false;
    pid_t r = waitpid(m_pid, status, block ? 0 : WNOHANG);
    // ECHILD means there is no such child left to wait for; status then keeps the caller's 0,
    // which reads as exit code 0.
    if (r == m_pid || (r < 0 && errno == ECHILD)) {
        m_pid = -1;
        return true;
    }
    return false;
}

bool SimulatorProcess::Start(const std::string& root, std::string* error, const std::string& binary,
                             int readyTimeoutMs) {
    std::string ready = SimPaths::ReadyFile(root);
    std::error_code ec;
    std::filesystem::remove(ready, ec); // a crashed run's file must not look like ours
    std::string rootArg = root;
    char* argv[] = {const_cast<char*>(binary.c_str()), const_cast<char*>("--root"), rootArg.data(), nullptr};
    int rc = posix_spawn(&m_pid, binary.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        m_pid = -1;
        *error = binary + ": " + std::strerror(rc);
        return false;
    }
    for (int waited = 0; waited < readyTimeoutMs; waited += kStepMs) {
        if (std::filesystem::exists(ready, ec))
            return true;
        int status = 0;
        if (Reap(&status, false)) {
            *error = binary + " ended with status " + std::to_string(ExitCode(status));
            return false;
        }
        usleep(kStepMs * 1000);
    }
    *error = binary + " did not get ready";
    // With no grace WaitExit looks just once, so a child that hangs while starting gets SIGKILL
    // almost at once.
    Stop(0);
    return false;
}

int SimulatorProcess::WaitExit(int timeoutMs) {
    int status = 0;
    for (int waited = 0;; waited += kStepMs) {
        if (Reap(&status, false))
            return ExitCode(status);
        // Tested after Reap, so a timeout of 0 still notices a child that has already ended.
        if (waited >= timeoutMs)
            return -1;
        usleep(kStepMs * 1000);
    }
}

int SimulatorProcess::Stop(int graceMs) {
    if (m_pid <= 0)
        return -1;
    kill(m_pid, SIGTERM);
    int code = WaitExit(graceMs);
    if (code >= 0)
        return code;
    kill(m_pid, SIGKILL);
    int status = 0;
    // Blocking is fine here because SIGKILL cannot be caught, and the wait leaves no zombie
    // behind.
    Reap(&status, true);
    return ExitCode(status);
}

} // namespace velmora::sim
