// The touch driver's recalibration: the shell sets "RESET_TOUCH_EVENT_NAME", the driver answers a
// moment later on "RESET_TOUCH_FEEDBACK_EVENT_NAME" with a result in the event's data (5 success, any
// other value an error code), or stays silent if told to.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "windows.h"

namespace velmora::sim {

class TouchCalibrator {
public:
    static constexpr DWORD kSuccess = 5;
    static constexpr DWORD kAnswerDelayMs = 300;

    TouchCalibrator() = default;
    ~TouchCalibrator();
    TouchCalibrator(const TouchCalibrator&) = delete;
    TouchCalibrator& operator=(const TouchCalibrator&) = delete;

    // Opens the two events under the data root in force and starts answering.
    bool Start(std::string* error);
    void Stop();
    // "ok", "code N" or "silent"; false for anything else.
    bool SetAnswer(const std::vector<std::string>& words);
    std::string Describe() const;

private:
    void Serve();

    HANDLE m_request = nullptr;
    HANDLE m_feedback = nullptr;
    HANDLE m_stop = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_silent{false};
    std::atomic<DWORD> m_code{kSuccess};
    std::atomic<unsigned> m_requests{0};
};

} // namespace velmora::sim
