// velmora-iap's input lines, read from stdin on a thread of their own.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class IapToolLines {
public:
    IapToolLines();
    ~IapToolLines();
    IapToolLines(const IapToolLines&) = delete;
    IapToolLines& operator=(const IapToolLines&) = delete;

    // The next line; idle() runs every few milliseconds until it comes. False at the input's end.
    bool Next(std::string* line, const std::function<void()>& idle);

private:
    void Read();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::string> m_lines;
    bool m_ended = false;
    std::thread m_reader;
};
