#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Closes every descriptor from 3 on but the two kept ones.
void CloseAllBut(int keep1, int keep2) {
    unsigned lo = std::min(keep1, keep2), hi = std::max(keep1, keep2);
    if (lo > 3)
        close_range(3, lo - 1, 0);
    if (hi > lo + 1)
        close_range(lo + 1, hi - 1, 0);
    close_range(hi + 1, ~0U, 0);
}

// In the child of fork: only system calls from here on, since other threads may hold the allocator.
[[noreturn]] void ExecChild(int fd, char* const argv[], char* const envp[], int report) {
    CloseAllBut(fd, report); // both close on exec: no handle of ours reaches the program
    execveat(fd, "", argv, envp, AT_EMPTY_PATH);
    if (errno == ENOENT) { // a script: its interpreter opens it again through the descriptor
        fcntl(fd, F_SETFD, 0);
        execveat(fd, "", argv, envp, AT_EMPTY_PATH);
    }
    int err = errno;
    (void)!write(report, &err, sizeof err);
    _exit(127);
}

// Starts the program fd holds; 0, or the errno of the failed start.
int Exec(int fd, char* const argv[], char* const envp[], pid_t* pid) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return errno;
    *pid = fork();
    if (*pid == 0)
        ExecChild(fd, argv, envp, report[1]);
    int err = *pid < 0 ? errno : 0;
    close(report[1]);
    if (*pid > 0) {
        ssize_t n;
        while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
        }
        if (n != static_cast<ssize_t>(sizeof err))
            err = 0; // the pipe closed at the exec
        else
            while (waitpid(*pid, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
    close(report[0]);
    return err;
}

} // namespace

std::vector<pid_t> Process::Running() {
    std::lock_guard<std::mutex> g(g_runningLock);
    return {RunningPids().begin(), RunningPids().end()};
}

std::shared_ptr<Process> Process::Start(int fd, const std::string& name, int* error,
                                        const std::vector<std::string>& args) {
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
    std::vector<std::string> words{name};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    auto process = std::make_shared<Process>();
    int rc = Exec(fd, argv.data(), envp.data(), &process->pid_);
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
