/*
 * Lists the calling process's threads from /proc/self/task, with each one's name, priority and
 * user time. Own takes these from comm, getpriority and stat. A thread that ends during the walk
 * may still be listed, with defaults for what could no longer be read.
 */
#include "NaviThreads.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velmora::sim {
namespace {

std::string TaskFile(int tid, const char* name) {
    return "/proc/self/task/" + std::to_string(tid) + "/" + name;
}

uint64_t UserMs(int tid) {
    std::ifstream in(TaskFile(tid, "stat"));
    std::string line;
    if (!std::getline(in, line) || line.rfind(')') == std::string::npos)
        return 0;
    // The name in parentheses may itself hold spaces or ")", so counting starts after the last
    // one, at field 3. Field 14 is user time in ticks: at 100 a second, 250 ticks are 2500 ms.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 14 && fields >> field; ++i)
        if (i == 14)
            return std::strtoull(field.c_str(), nullptr, 10) * 1000 /
                   static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
    return 0;
}

} // namespace

int NaviThreads::PriorityOfNice(int nice) {
    // Nice 10 gives 253 and -5 gives 250. 19 is split off because 19 / 5 would give only 254.
    return nice >= 19 ? 255 : 251 + nice / 5;
}

std::vector<NaviThread> NaviThreads::Own() {
    std::vector<NaviThread> threads;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return threads;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        NaviThread t;
        t.tid = std::atoi(e->d_name);
        std::ifstream comm(TaskFile(t.tid, "comm"));
        std::getline(comm, t.name);
        // -1 is also a valid nice value, so only errno, cleared first, can show a failure.
        errno = 0;
        int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(t.tid));
        if (errno == 0)
            t.priority = PriorityOfNice(nice);
        t.userMs = UserMs(t.tid);
        threads.push_back(t);
    }
    closedir(dir);
    return threads;
}

} // namespace velmora::sim
