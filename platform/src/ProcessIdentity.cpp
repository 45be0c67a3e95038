#include "ProcessIdentity.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace velmora {
namespace {

struct StatLine {
    char state = 0;
    uint64_t start = 0;
};

// Fields 3 (state) and 22 (start time) of /proc/PID/stat.
bool ReadStat(int32_t pid, StatLine* out) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* f = std::fopen(path, "re");
    if (!f)
        return false;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // The command name may hold spaces and parentheses: count fields after the last ')'.
    const char* p = std::strrchr(buf, ')');
    if (!p || p[1] != ' ')
        return false;
    out->state = p[2];
    for (int field = 2; field < 22; ++field) {
        p = std::strchr(p + 1, ' ');
        if (!p)
            return false;
    }
    out->start = std::strtoull(p + 1, nullptr, 10);
    return true;
}

} // namespace

ProcessId ProcessIdentity::Self() {
    static thread_local ProcessId cached;
    int32_t pid = static_cast<int32_t>(getpid());
    if (cached.pid != pid) {
        StatLine stat;
        ReadStat(pid, &stat);
        cached = ProcessId{pid, stat.start};
    }
    return cached;
}

bool ProcessIdentity::IsAlive(const ProcessId& id) {
    if (id.pid <= 0)
        return false;
    if (kill(id.pid, 0) != 0 && errno == ESRCH)
        return false;
    StatLine stat;
    if (!ReadStat(id.pid, &stat))
        return false;
    // A zombie not yet reaped by its parent has ended too.
    return stat.start == id.start && stat.state != 'Z' && stat.state != 'X';
}

} // namespace velmora
