// A callback of the Android Auto library that records each call as a line ("video 1 0"), from any thread.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "androidautoapi.h"

// The overrides turn their arguments into one line and pass it to Push, the one place that writes
// the shared state. A test can therefore poll from its own thread while the library calls back on
// another.
class AaRecordingCallback : public IAndroidAutoAPICallback {
public:
    // The calls so far, in order.
    std::vector<std::string> Calls() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_calls;
    }
    bool Has(const std::string& call) const {
        // Searches a copy taken by Calls. Locking here as well would deadlock, since the mutex is
        // not recursive.
        auto calls = Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // The thread of the last call.
    std::thread::id Thread() const {
        // Before the first call this is the default id, which belongs to no running thread, so
        // wait for a call before comparing it.
        std::lock_guard<std::mutex> g(m_lock);
        return m_thread;
    }

    void connectCallback(int c) override { Add("connect", {c}); }
    void audioFocusRequestCallback(int r) override { Add("audio", {r}); }
    void videoFocusCallback(int f, int r) override { Add("video", {f, r}); }
    void naviFocusCallback(int t) override { Add("navi", {t}); }
    // The argument is text, so it skips Add. It must not be null.
    void onPairingRequest(const char* a) override { Push(std::string("pairing ") + a); }
    // The flags become 1 or 0: true, false, true and 4 give "mic 1 0 1 4".
    void microphoneRequestCallback(bool o, bool a, bool e, int m) override { Add("mic", {o, a, e, m}); }
    void voiceSessionNotificationCallback(int s) override { Add("voice", {s}); }
    void audioPlaybackStartCallback(int t) override { Add("start", {t}); }
    void audioPlaybackStopCallback(int t) override { Add("stop", {t}); }
    void vedioPlaybackStartCallback() override { Add("video-start", {}); }
    void vedioPlaybackStopCallback() override { Add("video-stop", {}); }
    void unrecoverableErrorCallback(int e) override { Add("error", {e}); }

private:
    void Add(const char* name, std::initializer_list<int> args) {
        std::string s = name;
        for (int a : args)
            s += " " + std::to_string(a);
        Push(s);
    }
    // The line and its thread are stored under one lock, so a reader that sees the line also finds
    // the thread set.
    void Push(const std::string& call) {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.push_back(call);
        m_thread = std::this_thread::get_id();
    }

    // Mutable because the const readers lock it too.
    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
    std::thread::id m_thread;
};
