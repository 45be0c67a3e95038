// Helpers for the window-system tests: a window procedure that records what it is given, and a
// thread that owns a window and runs a message loop.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "fixtures/SavedConfig.h"
#include "fixtures/TestWindowClass.h"
#include "velmora/Clock.h"
#include "windows.h"
#include "WindowSystem.h"

namespace wintest {

struct Call {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD thread;
};

// A hook answers a message itself (a value) or leaves it to DefWindowProc (nullopt).
using Hook = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class Log {
public:
    static Log& Get() {
        static Log log;
        return log;
    }
    void Add(const Call& c) {
        std::lock_guard<std::mutex> g(lock_);
        calls_.push_back(c);
        cv_.notify_all();
    }
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> g(lock_);
        return calls_;
    }
    // The messages one window got, in order (all windows for null).
    std::vector<UINT> Messages(HWND hwnd = nullptr) {
        std::vector<UINT> out;
        for (auto& c : Calls())
            if (!hwnd || c.hwnd == hwnd)
                out.push_back(c.message);
        return out;
    }
    int Count(HWND hwnd, UINT message) { return CountIn(Calls(), hwnd, message); }
    static int CountIn(const std::vector<Call>& calls, HWND hwnd, UINT message) {
        int n = 0;
        for (auto& c : calls)
            n += c.hwnd == hwnd && c.message == message;
        return n;
    }
    void Clear() {
        std::lock_guard<std::mutex> g(lock_);
        calls_.clear();
    }
    // Waits (in real time, generously) until pred holds over the calls so far; pred runs under the
    // log's lock, so it must look only at the calls it is given.
    bool WaitFor(const std::function<bool(const std::vector<Call>&)>& pred) {
        std::unique_lock<std::mutex> l(lock_);
        return cv_.wait_for(l, std::chrono::seconds(60), [&] { return pred(calls_); });
    }
    void SetHook(Hook hook) {
        std::lock_guard<std::mutex> g(lock_);
        hook_ = std::move(hook);
    }
    Hook GetHook() {
        std::lock_guard<std::mutex> g(lock_);
        return hook_;
    }

private:
    std::mutex lock_;
    std::condition_variable cv_;
    std::vector<Call> calls_;
    Hook hook_;
};

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Log::Get().Add(Call{hwnd, msg, wParam, lParam, GetCurrentThreadId()});
    if (Hook hook = Log::Get().GetHook())
        if (auto answer = hook(hwnd, msg, wParam, lParam))
            return *answer;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline const WCHAR* TestClass() {
    return u"VelmoraTestWindow";
}

// The classes RegisterTestClass registered for the test now running; WindowTest's TearDown takes them
// away with their windows.
inline std::vector<std::unique_ptr<velmora::test::TestWindowClass>>& TestClasses() {
    static std::vector<std::unique_ptr<velmora::test::TestWindowClass>> classes;
    return classes;
}

inline ATOM RegisterTestClass(const WCHAR* name = TestClass(), int extraBytes = 0,
                              HBRUSH background = nullptr) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = name;
    wc.cbWndExtra = extraBytes;
    wc.hbrBackground = background;
    auto registered = std::make_unique<velmora::test::TestWindowClass>();
    ATOM atom = registered->Register(wc);
    if (atom)
        TestClasses().push_back(std::move(registered));
    return atom;
}

// A test with the recording class. The window system is the process's: what the test registered and
// made on its thread, its hook, the manual clock and its settings end with it.
class WindowTest : public ::testing::Test {
protected:
    // The calls and the thread's messages of earlier tests are not this one's.
    void SetUp() override {
        Log::Get().Clear();
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        ASSERT_NE(RegisterTestClass(), 0);
    }
    void TearDown() override {
        Log::Get().SetHook(nullptr);
        TestClasses().clear();
        velmora::Clock::UseReal();
    }

    velmora::test::SavedConfig savedConfig;
};

inline HWND MakeWindow(DWORD style = WS_VISIBLE, HWND parent = nullptr, RECT r = {0, 0, 100, 100},
                       const WCHAR* title = u"test", DWORD exStyle = 0) {
    return CreateWindowEx(exStyle, TestClass(), title, style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent, nullptr, nullptr, nullptr);
}

// Sent messages waiting in a thread's queue, not yet handled.
inline size_t PendingSent(DWORD threadId) {
    auto& ws = velmora::WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto queue = ws.QueueOf(threadId);
    return queue ? queue->SentCount() : 0;
}

inline bool WaitUntilPendingSent(DWORD threadId, size_t count) {
    for (int i = 0; i < 20000; ++i) {
        if (PendingSent(threadId) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A thread that creates one test window and pumps its messages until WM_QUIT.
class UiThread {
public:
    explicit UiThread(DWORD style = WS_VISIBLE) {
        std::promise<std::pair<HWND, DWORD>> ready;
        auto started = ready.get_future();
        thread_ = std::thread([this, style, &ready] {
            HWND hwnd = MakeWindow(style);
            ready.set_value({hwnd, GetCurrentThreadId()});
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0) > 0)
                DispatchMessage(&msg);
            exitCode_ = static_cast<int>(msg.wParam);
        });
        std::tie(hwnd_, threadId_) = started.get();
    }
    ~UiThread() { Stop(); }

    HWND Hwnd() const { return hwnd_; }
    DWORD ThreadId() const { return threadId_; }
    void Stop() {
        if (!thread_.joinable())
            return;
        PostThreadMessage(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    int ExitCode() const { return exitCode_; }

private:
    std::thread thread_;
    HWND hwnd_ = nullptr;
    DWORD threadId_ = 0;
    int exitCode_ = 0;
};

} // namespace wintest
