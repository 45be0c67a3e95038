/*
 * Plays the touch driver's side of a recalibration on a thread of its own, between Start and Stop.
 * Each request event is counted and, unless the answer is silent, answered after a delay with a
 * result code. SetAnswer can change the answer while the thread runs, because the two share it
 * through atomics.
 */
#include "sim/drivers/TouchCalibrator.h"

#include <cstdlib>

namespace velmora::sim {

TouchCalibrator::~TouchCalibrator() {
    Stop();
}

bool TouchCalibrator::Start(std::string* error) {
    m_request = CreateEvent(nullptr, FALSE, FALSE, u"RESET_TOUCH_EVENT_NAME");
    m_feedback = CreateEvent(nullptr, FALSE, FALSE, u"RESET_TOUCH_FEEDBACK_EVENT_NAME");
    // Manual reset keeps the stop signalled for both waits in Serve, whichever one the thread is
    // in.
    m_stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!m_request || !m_feedback || !m_stop) {
        *error = "touch: cannot make the recalibration events";
        Stop();
        return false;
    }
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void TouchCalibrator::Stop() {
    // The thread must be joined before the handles it waits on are closed. Nulling them lets a
    // second Stop, as from the destructor, do nothing.
    if (m_stop)
        SetEvent(m_stop);
    if (m_thread.joinable())
        m_thread.join();
    for (HANDLE* h : {&m_request, &m_feedback, &m_stop}) {
        if (*h)
            CloseHandle(*h);
        *h = nullptr;
    }
}

void TouchCalibrator::Serve() {
    HANDLE waits[2] = {m_stop, m_request};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        ++m_requests;
        if (m_silent)
            continue;
        // Recalibrating takes a moment; a stop ends the wait.
        if (WaitForSingleObject(m_stop, kAnswerDelayMs) == WAIT_OBJECT_0)
            return;
        // The data goes in before the signal, so whoever wakes on the event finds this result.
        SetEventData(m_feedback, m_code);
        SetEvent(m_feedback);
    }
}

bool TouchCalibrator::SetAnswer(const std::vector<std::string>& words) {
    if (words.size() == 1 && (words[0] == "ok" || words[0] == "silent")) {
        m_silent = words[0] == "silent";
        m_code = kSuccess;
        return true;
    }
    if (words.size() == 2 && words[0] == "code") {
        char* end = nullptr;
        unsigned long code = std::strtoul(words[1].c_str(), &end, 10);
        // Refuses an empty number, trailing characters as in "12x", and values over 32 bits; the
        // previous answer then stays.
        if (end == words[1].c_str() || *end || code > 0xFFFFFFFFul)
            return false;
        m_silent = false;
        m_code = static_cast<DWORD>(code);
        return true;
    }
    return false;
}

std::string TouchCalibrator::Describe() const {
    std::string answer = m_silent ? "silent" : m_code == kSuccess ? "ok" : "code " + std::to_string(m_code);
    return "calibrate " + answer + ", requests " + std::to_string(m_requests);
}

} // namespace velmora::sim
