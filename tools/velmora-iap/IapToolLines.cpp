#include "IapToolLines.h"

#include <chrono>
#include <iostream>

IapToolLines::IapToolLines() : m_reader([this] { Read(); }) {}

IapToolLines::~IapToolLines() {
    // The tool takes lines until the input's end, when the reader ends by itself; should it stop sooner,
    // the reader is left in its read (the tool leaves by _Exit).
    bool ended = false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        ended = m_ended;
    }
    if (ended)
        m_reader.join();
    else
        m_reader.detach();
}

void IapToolLines::Read() {
    for (std::string line; std::getline(std::cin, line);) {
        std::lock_guard<std::mutex> g(m_lock);
        m_lines.push_back(std::move(line));
        m_changed.notify_all();
    }
    std::lock_guard<std::mutex> g(m_lock);
    m_ended = true;
    m_changed.notify_all();
}

bool IapToolLines::Next(std::string* line, const std::function<void()>& idle) {
    std::unique_lock<std::mutex> g(m_lock);
    for (;;) {
        if (!m_lines.empty()) {
            *line = std::move(m_lines.front());
            m_lines.pop_front();
            return true;
        }
        if (m_ended)
            return false;
        g.unlock();
        idle();
        g.lock();
        m_changed.wait_for(g, std::chrono::milliseconds(5));
    }
}
