// Debian's iperf 2 as the peer of a test: started with its words (no shell), its output collected in a
// file of its own, ended with the test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Each object spawns one iperf process with stdout and stderr going to a temporary file, which the
// waiting methods read again from its start at each look. m_pid tells whether there is still a
// child to collect: it goes to -1 once waitpid has reaped it, in WaitForOutput or in Wait, and the
// destructor kills only while it is positive. m_status keeps the status collected, so Wait still
// gives it after WaitForOutput has seen the end.
extern char** environ;

class DebianIperf {
public:
    explicit DebianIperf(const std::vector<std::string>& words) {
        m_output = std::filesystem::temp_directory_path() /
                   ("velmora-iperf-peer-" + std::to_string(getpid()) + "-" + std::to_string(++Count()));
        std::vector<std::string> all = {"/usr/bin/iperf"};
        all.insert(all.end(), words.begin(), words.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of `all`, which must stay unchanged until the spawn.
        for (std::string& word : all)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Must follow the open above, since 2 becomes a copy of whatever 1 is by then; sharing one
        // file offset, the two streams do not overwrite each other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~DebianIperf() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            Wait();
        }
        std::error_code error;
        std::filesystem::remove(m_output, error);
    }
    static bool Installed() { return access("/usr/bin/iperf", X_OK) == 0; }

    std::string Output() const {
        std::ifstream in(m_output);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Until the output holds `text` or the peer has ended (a minute as a guard).
    bool WaitForOutput(const std::string& text) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Output().find(text) == std::string::npos) {
            if (m_pid <= 0 || waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
                m_pid = -1;
                // The peer may have written its last lines between the search above and its end,
                // so the file is read once more.
                return Output().find(text) != std::string::npos;
            }
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // The exit status once it ended by itself.
    int Wait() {
        if (m_pid > 0 && waitpid(m_pid, &m_status, 0) == m_pid)
            m_pid = -1;
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

private:
    static int& Count() {
        static int count = 0;
        return count;
    }

    pid_t m_pid = -1;
    int m_status = 0;
    std::filesystem::path m_output;
};
