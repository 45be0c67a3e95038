#include "ForeignThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "HandleTable.h"
#include "Thread.h"
#include "winbase.h"

namespace velmora {
namespace {

// The priorities set on other programs' threads, by thread id: nice cannot hold the unit's whole scale.
std::mutex g_setLock;
std::map<pid_t, int>& SetPriorities() {
    static auto* set = new std::map<pid_t, int>;
    return *set;
}

std::string TaskFile(pid_t pid, pid_t tid, const char* name) {
    return "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/" + name;
}

} // namespace

std::shared_ptr<ForeignThread> ForeignThread::FromHandle(HANDLE h) {
    return HandleTable::GetAs<ForeignThread>(h);
}

bool ForeignThread::Exists() const {
    return access(TaskFile(pid_, tid_, "stat").c_str(), F_OK) == 0;
}

// Fields 14 and 15 of the task's stat line (after the name in parentheses) are its user and system
// time in clock ticks.
bool ForeignThread::Times(uint64_t* kernel, uint64_t* user) const {
    std::ifstream in(TaskFile(pid_, tid_, "stat"));
    std::string line;
    if (!std::getline(in, line))
        return false;
    size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    uint64_t utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
    }
    const uint64_t tick = 10000000ull / static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
    *user = utime * tick;
    *kernel = stime * tick;
    return true;
}

int ForeignThread::Priority() const {
    {
        std::lock_guard<std::mutex> g(g_setLock);
        auto found = SetPriorities().find(tid_);
        if (found != SetPriorities().end())
            return found->second;
    }
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid_));
    if (errno != 0)
        return THREAD_PRIORITY_ERROR_RETURN;
    return nice <= -20 ? CE_THREAD_PRIO_256_BASE - 1 : Thread::kNormalPriority + nice / 5;
}

bool ForeignThread::SetPriority(int cePriority) {
    if (!Exists())
        return false;
    {
        std::lock_guard<std::mutex> g(g_setLock);
        SetPriorities()[tid_] = cePriority;
    }
    // Making another program's thread more urgent needs privileges we lack: the value is kept regardless.
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid_), Thread::NiceFor(cePriority));
    return true;
}

} // namespace velmora
