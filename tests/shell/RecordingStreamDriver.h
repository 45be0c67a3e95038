// A stream driver that records its opens and I/O controls and answers them as the test says.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "velmora/StreamDriver.h"

// Keeps what a test needs to see of the driver calls: how often it was opened, the modes of the
// latest open, and a copy of each control's input. The code under test calls the overrides while
// the test sets the answer and the hook and reads the records. One mutex guards the shared state,
// and the readers hand back copies, so a test can look while another thread still issues controls.
struct DriverControl {
    DWORD code;
    std::vector<BYTE> input;
    bool hasOutput;
};

class RecordingStreamDriver : public velmora::StreamDriver {
public:
    DWORD Open(DWORD access, DWORD shareMode) override {
        std::lock_guard<std::mutex> g(m_lock);
        ++m_opens;
        m_access = access;
        m_share = shareMode;
        return 1;
    }
    BOOL Close(DWORD) override { return TRUE; }
    BOOL IoControl(DWORD, DWORD code, void* in, DWORD inSize, void* out, DWORD, DWORD*) override {
        std::lock_guard<std::mutex> g(m_lock);
        const BYTE* bytes = static_cast<const BYTE*>(in);
        // A null in gives an empty input whatever inSize says, because the range then ends where
        // it starts.
        m_controls.push_back(
            DriverControl{code, std::vector<BYTE>(bytes, bytes + (in ? inSize : 0)), out != nullptr});
        // The hook runs with m_lock held, so it must not call Controls(), Answer() or another
        // locking member.
        if (m_onControl)
            m_onControl();
        return m_answer;
    }

    int Opens() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_opens;
    }
    DWORD Access() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_access;
    }
    DWORD Share() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_share;
    }
    std::vector<DriverControl> Controls() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_controls;
    }
    void Answer(BOOL answer) {
        std::lock_guard<std::mutex> g(m_lock);
        m_answer = answer;
    }
    void OnControl(std::function<void()> hook) {
        std::lock_guard<std::mutex> g(m_lock);
        m_onControl = std::move(hook);
    }

    // The 32-bit words of a control's input.
    static std::vector<DWORD> Words(const DriverControl& control) {
        // The division drops an incomplete last word: 10 bytes give 2 words, and only 8 bytes are
        // copied.
        std::vector<DWORD> words(control.input.size() / 4);
        std::memcpy(words.data(), control.input.data(), words.size() * 4);
        return words;
    }

private:
    std::mutex m_lock;
    int m_opens = 0;
    DWORD m_access = 0;
    DWORD m_share = 0;
    std::vector<DriverControl> m_controls;
    BOOL m_answer = TRUE;
    std::function<void()> m_onControl;
};
