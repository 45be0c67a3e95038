// A stand-in for the shell's UI window: a window on its own GUI thread that records every message it
// gets, copies the request records (whose life ends with the send), frees page requests as the real
// receiver does, and answers queries with values the test chose. It becomes g_hUIWnd.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/PanelRequests.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "windows.h"

// One recorded message. Only the record matching the message is filled. The string pointers inside
// a copied record are not valid after the send, and lParam of a page request points to freed
// memory, so tests should read texts and page instead.
struct ReceivedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD thread = 0;
    std::optional<SwitchPageRequest> page;
    std::optional<KeyboardRequest> keyboard;
    std::optional<ExplorerRequest> explorer;
    std::optional<MessageBoxRequest> box;
    // The texts of a request record, in record order, copied while the sender still holds them.
    std::vector<std::u16string> texts;
};

// The window procedure is static and finds its object through s_pCurrent, so only one instance may
// exist at a time. The lock guards what the window's thread and the test's thread share.
class UIWindowThread {
public:
    UIWindowThread() {
        // Set before the thread starts, because CreateWindow already calls the window procedure.
        s_pCurrent = this;
        std::promise<void> ready;
        // The promise is captured by reference and stays alive because the constructor waits for
        // it. The window handle and thread id are written before it is fulfilled, so the test's
        // thread can read both afterwards.
        m_thread = std::thread([this, &ready] {
            WNDCLASS wc{};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = u"SERVICE_TEST_UI_WINDOW";
            RegisterClass(&wc);
            m_hWnd = CreateWindow(u"SERVICE_TEST_UI_WINDOW", u"Main UI Window", 0, 0, 0, 800, 480, nullptr,
                                  nullptr, nullptr, nullptr);
            m_threadId = GetCurrentThreadId();
            ready.set_value();
            MSG msg;
            // Stops on WM_QUIT, for which GetMessage returns 0, and on an error, for which it
            // returns -1.
            while (GetMessage(&msg, nullptr, 0, 0) > 0)
                DispatchMessage(&msg);
            DestroyWindow(m_hWnd);
        });
        ready.get_future().wait();
        g_hUIWnd = m_hWnd;
    }
    ~UIWindowThread() {
        // The global handle is cleared first, so that new senders no longer find the window. The
        // object stays reachable until the join, since DestroyWindow still calls the window
        // procedure.
        g_hUIWnd = nullptr;
        PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
        s_pCurrent = nullptr;
    }

    HWND Hwnd() const { return m_hWnd; }
    DWORD ThreadId() const { return m_threadId; }

    // A message without a chosen answer gets 0. A later call for the same message replaces the
    // answer.
    void Answer(UINT message, LRESULT answer) {
        std::lock_guard<std::mutex> g(m_lock);
        m_answers[message] = answer;
    }
    // Called on the window's thread for each message, before it is answered.
    void OnMessage(std::function<void(UINT, WPARAM, LPARAM)> hook) {
        std::lock_guard<std::mutex> g(m_lock);
        m_hook = std::move(hook);
    }

    std::vector<ReceivedMessage> Received() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_received;
    }
    // Waits (in real time, generously) for posted messages to arrive.
    std::vector<ReceivedMessage> WaitForCount(size_t count) {
        // The count covers everything since construction, as the list is never emptied. On a
        // time-out the shorter list is returned, so the caller has to check its size.
        std::unique_lock<std::mutex> l(m_lock);
        m_arrived.wait_for(l, std::chrono::seconds(60), [&] { return m_received.size() >= count; });
        return m_received;
    }
    // Everything posted before this call has been handled when it returns.
    std::vector<ReceivedMessage> Settle() {
        // Posted messages are handled in order, so the marker comes after everything posted
        // earlier. The flag is reset below for the next call.
        PostMessage(m_hWnd, kSettleMessage, 0, 0);
        std::unique_lock<std::mutex> l(m_lock);
        m_arrived.wait_for(l, std::chrono::seconds(60), [&] { return m_settled; });
        m_settled = false;
        return m_received;
    }

private:
    static constexpr UINT kSettleMessage = WM_APP + 1;

    // Makes a null pointer distinguishable from an empty string in the recorded texts.
    static std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : u"(null)"; }

    // Runs inside the window procedure, while the sender of a request still waits and its record
    // and strings exist. A null lParam leaves all the copies empty.
    static void CopyRecord(ReceivedMessage& r) {
        if (!r.lParam)
            return;
        switch (r.message) {
        case WM_MSG_SWITCH_PAGE: {
            auto* request = reinterpret_cast<SwitchPageRequest*>(r.lParam);
            r.page = *request;
            delete request; // the receiver frees it
            break;
        }
        case WM_MSG_SHOW_KEYBOARD:
            r.keyboard = *reinterpret_cast<const KeyboardRequest*>(r.lParam);
            r.texts = {Text(r.keyboard->pszTitle), Text(r.keyboard->pszText)};
            break;
        case WM_MSG_SHOW_EXPLORER:
            r.explorer = *reinterpret_cast<const ExplorerRequest*>(r.lParam);
            r.texts = {Text(r.explorer->pszTitle), Text(r.explorer->pszFolder), Text(r.explorer->pszFilter)};
            break;
        case WM_MSG_MESSAGE_BOX:
        case WM_MSG_SHOW_PASSWORD_BOX:
            r.box = *reinterpret_cast<const MessageBoxRequest*>(r.lParam);
            r.texts = {Text(r.box->pszTitle), Text(r.box->pszText)};
            break;
        }
    }

    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        UIWindowThread* self = s_pCurrent;
        // Must come before the range check: the marker is 0x8001, below 0x8900, and would
        // otherwise go to DefWindowProc and never wake Settle.
        if (message == kSettleMessage) {
            std::lock_guard<std::mutex> g(self->m_lock);
            self->m_settled = true;
            self->m_arrived.notify_all();
            return 0;
        }
        // The window's ordinary messages, such as those sent during creation, are not recorded and
        // so do not disturb the counts.
        if (message < 0x8900)
            return DefWindowProc(hWnd, message, wParam, lParam);
        ReceivedMessage r;
        r.message = message;
        r.wParam = wParam;
        r.lParam = lParam;
        r.thread = GetCurrentThreadId();
        CopyRecord(r);
        std::function<void(UINT, WPARAM, LPARAM)> hook;
        {
            std::lock_guard<std::mutex> g(self->m_lock);
            // The hook is copied under the lock but called without it, so it may itself call
            // Received or Answer. The message is recorded only afterwards, and an answer set by
            // the hook already applies to it.
            hook = self->m_hook;
        }
        if (hook)
            hook(message, wParam, lParam);
        std::lock_guard<std::mutex> g(self->m_lock);
        self->m_received.push_back(r);
        self->m_arrived.notify_all();
        auto answer = self->m_answers.find(message);
        return answer == self->m_answers.end() ? 0 : answer->second;
    }

    static inline UIWindowThread* s_pCurrent = nullptr;

    std::thread m_thread;
    HWND m_hWnd = nullptr;
    DWORD m_threadId = 0;
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<ReceivedMessage> m_received;
    std::map<UINT, LRESULT> m_answers;
    std::function<void(UINT, WPARAM, LPARAM)> m_hook;
    bool m_settled = false;
};
