#include "Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "HandleTable.h"
#include "KernelLock.h"
#include "velmora/PlatformConfig.h"
#include "velmora/UnitPath.h"
#include "winbase.h"

extern char** environ;

namespace velmora {
namespace {

std::mutex g_runningLock;
std::set<pid_t>& RunningPids() {
    static auto* pids = new std::set<pid_t>; // a reaper may outlive static destruction
    return *pids;
}

} // namespace

std::vector<pid_t> Process::Running() {
    std::lock_guard<std::mutex> g(g_runningLock);
    return {RunningPids().begin(), RunningPids().end()};
}

std::shared_ptr<Process> Process::Start(const std::string& hostPath, int* error) {
    // The environment as it is, the data root named so the program joins it.
    std::string rootEntry = std::string(kRootVariable) + "=" + UnitPath::RootFolder();
    // The screen too: a program with a window draws where the shell does, at the same size.
    std::string screenEntry = std::string(kScreenVariable) + "=" + std::to_string(Config().screenWidth) +
                              "x" + std::to_string(Config().screenHeight) +
                              (Config().headless ? ",headless" : "");
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        if (entry.rfind(std::string(kRootVariable) + "=", 0) != 0 &&
            entry.rfind(std::string(kScreenVariable) + "=", 0) != 0)
            envp.push_back(*e);
    }
    envp.push_back(rootEntry.data());
    envp.push_back(screenEntry.data());
    envp.push_back(nullptr);
    std::string program = hostPath;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // No handle of ours reaches the program.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    auto process = std::make_shared<Process>();
    int rc = posix_spawn(&process->pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        *error = rc;
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> g(g_runningLock);
        RunningPids().insert(process->pid_);
    }
    try {
        std::thread([process] { process->Reap(); }).detach();
    } catch (const std::system_error&) {
        kill(process->pid_, SIGKILL);
        waitpid(process->pid_, nullptr, 0);
        std::lock_guard<std::mutex> g(g_runningLock);
        RunningPids().erase(process->pid_);
        *error = EAGAIN;
        return nullptr;
    }
    return process;
}

std::shared_ptr<Process> Process::FromHandle(HANDLE h) {
    auto process = HandleTable::GetAs<Process>(h);
    if (!process)
        SetLastError(ERROR_INVALID_HANDLE);
    return process;
}

void Process::Reap() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> g(g_runningLock);
        RunningPids().erase(pid_);
    }
    KernelLock lock(nullptr);
    if (terminated_)
        exitCode_ = terminateCode_;
    else if (WIFEXITED(status))
        exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
    else
        exitCode_ = static_cast<DWORD>(128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0));
    ended_ = true;
    lock.Changed();
}

DWORD Process::ExitCode() const {
    KernelLock lock(nullptr);
    return ended_ ? exitCode_ : STILL_ACTIVE;
}

bool Process::Terminate(DWORD exitCode) {
    KernelLock lock(nullptr);
    if (ended_)
        return true;
    if (!terminated_) {
        terminated_ = true;
        terminateCode_ = exitCode;
    }
    // The child is not reaped before ended_ is set under this lock, so its pid is still ours.
    return kill(pid_, SIGKILL) == 0;
}

bool Process::IsSignalledFor(DWORD, uint64_t) {
    return ended_;
}

} // namespace velmora
