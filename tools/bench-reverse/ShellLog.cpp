/*
 * Runs a program with its stderr on a pipe and keeps each line with the time it was read. A reader
 * thread fills the list under the lock and signals each addition, and WaitFor searches the list
 * from the caller's thread. Start comes first, and Stop ends the program before it joins the
 * reader.
 */
#include "ShellLog.h"

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

double ShellLog::NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool ShellLog::Start(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy. Were this one left open, the reader would never see end of file
    // and Stop would hang in join.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    m_reader = std::thread([this, fd = fds[0]] { Read(fd); });
    return true;
}

void ShellLog::Read(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        double at = NowMs();
        pending.append(buffer, static_cast<size_t>(n));
        std::lock_guard<std::mutex> g(m_lock);
        // A line split across reads stays in pending until its newline comes, and gets the time of
        // the read that completed it.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            m_lines.push_back({at, pending.substr(0, end)});
        m_changed.notify_all();
    }
    close(fd);
}

int ShellLog::Stop() {
    int status = 0;
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    if (m_reader.joinable())
        m_reader.join();
    return status;
}

size_t ShellLog::Lines() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_lines.size();
}

double ShellLog::WaitFor(const std::string& text, size_t from, int timeoutMs, size_t* index) {
    std::unique_lock<std::mutex> g(m_lock);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // i is kept across wake-ups, so only new lines are searched. Lines already there are searched
    // before any wait, so a timeout of 0 still finds them.
    for (size_t i = from;;) {
        for (; i < m_lines.size(); ++i)
            if (m_lines[i].text.find(text) != std::string::npos) {
                if (index)
                    *index = i;
                return m_lines[i].atMs;
            }
        if (m_changed.wait_until(g, until) == std::cv_status::timeout)
            return -1;
    }
}
