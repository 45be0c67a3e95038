// What an iperf run of the library's engine handed its sinks, for a test to wait on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "sim/iperf/IperfRun.h"

class RunTexts {
public:
    velmora::sim::iperf::IperfSinks Sinks() {
        return {[this](const std::string& text) { Add(m_output, text); },
                [this](const std::string& text) { Add(m_result, text); }};
    }
    // Waits (a minute as a guard) until the output holds `text`.
    bool WaitForOutput(const std::string& text) {
        return Wait([&] { return m_output.find(text) != std::string::npos; });
    }
    // Waits for the first result and returns it ("" when none came).
    std::string WaitForResult() {
        Wait([&] { return !m_result.empty(); });
        std::lock_guard<std::mutex> g(m_lock);
        return m_result;
    }
    std::string Output() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_output;
    }

private:
    void Add(std::string& to, const std::string& text) {
        std::lock_guard<std::mutex> g(m_lock);
        if (&to == &m_result && !m_result.empty())
            return; // the first result counts
        to += text;
        m_changed.notify_all();
    }
    template <typename Done> bool Wait(Done done) {
        std::unique_lock<std::mutex> g(m_lock);
        return m_changed.wait_for(g, std::chrono::seconds(60), done);
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::string m_output, m_result;
};
