// The shell's input socket <root>/.velmora/shell.sock: a Unix stream socket taking one command a
// line ("pointer down X Y" ...) and answering each with "ok" or "error <reason>".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "PointerCommand.h"

namespace velmora {

class InputChannel {
public:
    // Carries out a command; returns "" when done, else the reason it was refused.
    using Handler = std::function<std::string(const PointerCommand& command)>;

    explicit InputChannel(Handler handler);
    ~InputChannel();
    InputChannel(const InputChannel&) = delete;
    InputChannel& operator=(const InputChannel&) = delete;

    // Serves the socket under root; false with the reason when it cannot.
    bool Start(const std::string& root, std::string* error);
    void Stop();
    const std::string& Path() const { return path_; }

    // The reply to one line, without its line end (the screen size comes from the configuration).
    std::string Answer(std::string_view line) const;

    static constexpr size_t MaxLine = 1024;

private:
    void Serve();

    Handler handler_;
    std::string path_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace velmora
