// A running shell's debug output, line by line with the time each line came (steady clock, ms).
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

class ShellLog {
public:
    // Starts the program with its stderr on a pipe this object reads; false when it cannot.
    bool Start(const std::vector<std::string>& args);
    // Ends the program (SIGTERM) and the reader; its exit status.
    int Stop();
    // The time of the first line at or after index `from` that contains text; -1 after timeoutMs.
    double WaitFor(const std::string& text, size_t from, int timeoutMs, size_t* index = nullptr);
    size_t Lines();
    static double NowMs();

private:
    struct Line {
        double atMs;
        std::string text;
    };
    void Read(int fd);

    pid_t m_pid = -1;
    std::thread m_reader;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Line> m_lines;
};
