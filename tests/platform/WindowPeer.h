// Starts the second process of the cross-process window tests (WindowPeerMain.cpp) and pumps this
// thread's messages while it runs, so that its sends are answered.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "windows.h"

extern char** environ;

namespace velmora::test {

// Owns the child process and the read end of its output pipe. The destructor gives both back, so a
// test that stops early leaves no peer running.
class WindowPeer {
public:
    WindowPeer(const std::string& root, std::vector<std::string> commands) {
        int fds[2];
        // O_CLOEXEC keeps both pipe ends out of the peer; the copy that adddup2 makes on
        // descriptor 1 lacks the flag and stays open as its stdout. If the pipe fails, pid_ stays
        // -1 and waits end at once.
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        out_ = fds[0];
        // With a blocking read, Drain would stall on an empty pipe and the messages would go
        // unpumped.
        fcntl(out_, F_SETFL, O_NONBLOCK);
        std::vector<std::string> env{"VELMORA_WINDOW_PEER=" + root};
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        commands.insert(commands.begin(), "/proc/self/exe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        // These point into commands and env, so neither may change until posix_spawn has returned.
        std::vector<char*> argv = Pointers(commands), envp = Pointers(env);
        if (posix_spawn(&pid_, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
    }
    ~WindowPeer() {
        // Once the peer has been reaped its pid may belong to another process, so ended_ guards
        // the kill. The waitpid after it keeps a zombie from staying behind.
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            close(out_);
    }

    pid_t Pid() const { return pid_; }

    // Pumps messages until the peer has ended (a bound, not a timing check); its output lines.
    std::vector<std::string> Finish() {
        Pump([&] { return Ended(); });
        // What the peer wrote stays readable in the pipe after its exit.
        Drain();
        // The condition already holds, so this handles the messages still queued and returns
        // without sleeping.
        Pump([] { return true; });
        return Lines();
    }
    // Pumps messages until the peer has printed a line starting with prefix; false if it never does.
    bool WaitFor(const std::string& prefix) {
        return Pump([&] {
                   Drain();
                   // A match counts at offset 0, which is all rfind(prefix, 0) tests, or right
                   // after a newline. Ended() also stops the wait, hence the second search
                   // afterwards.
                   return text_.find("\n" + prefix) != std::string::npos || text_.rfind(prefix, 0) == 0 ||
                          Ended();
               }) &&
               text_.find(prefix) != std::string::npos;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(text_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    int ExitCode() const { return code_; }

private:
    static std::vector<char*> Pointers(std::vector<std::string>& words) {
        std::vector<char*> out;
        for (auto& w : words)
            out.push_back(w.data());
        out.push_back(nullptr);
        return out;
    }
    bool Ended() {
        // Without a peer pid_ is -1, which waitpid would take as "any child".
        if (ended_ || pid_ <= 0)
            return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return false;
        ended_ = true;
        // A peer that calls _exit(3) gives 3; one killed by a signal gives -1, the same as one
        // still running.
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    void Drain() {
        char chunk[4096];
        ssize_t n;
        // Ends on -1 when the pipe is empty for now and on 0 when the writing side is closed.
        while ((n = read(out_, chunk, sizeof chunk)) > 0)
            text_.append(chunk, static_cast<size_t>(n));
    }
    // Checks done only after the queue is empty, and before the deadline, so a condition met at
    // the last moment still counts.
    template <typename Done> static bool Pump(Done done) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&m);
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    int code_ = -1;
    std::string text_;
};

} // namespace velmora::test
