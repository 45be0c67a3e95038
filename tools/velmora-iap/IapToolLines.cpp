#include "IapToolLines.h"

#include <chrono>
#include <iostream>

IapToolLines::IapToolLines() : m_reader([this] { Read(); }) {}

IapToolLines::~IapToolLines() {
    // The reader ends at the input's end only; the tool leaves by _Exit before that if it must.
    if (m_reader.joinable())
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
