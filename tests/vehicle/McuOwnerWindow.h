// The link's owner window on a thread of its own with a GetMessage loop, as the UI window is: it
// records each MCU message with what the link held while the message was handled.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "vehicle/CommanderEx.h"
#include "vehicle/McuMessages.h"
#include "windows.h"

namespace mcu_test {

struct McuNote {
    UINT message = 0;
    WPARAM wParam = 0;
    CCommanderEx* link = nullptr;
    BYTE item = 0;             // GetItem(id) for one item, GetItem(MCU_MAIN_VOLUME) for a full package
    std::vector<BYTE> canBus;  // the CAN buffer for WM_MSG_CANBUS_DATA
    bool ackSignalled = false; // AUDIO_CODEC_ACK_EVENT was set before the message came
    DWORD ackData = 0;
};

class McuOwnerWindow {
public:
    // Runs fn on the window's thread (inside its window procedure).
    static constexpr UINT kRunOnThread = WM_USER + 1;
    static constexpr UINT kQuit = WM_USER + 2;

    McuOwnerWindow() {
        std::promise<HWND> ready;
        auto started = ready.get_future();
        m_thread = std::thread([this, &ready] {
            WNDCLASS wc{};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = u"McuOwnerWindow";
            RegisterClass(&wc);
            HWND hwnd = CreateWindow(u"McuOwnerWindow", u"owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                     nullptr);
            SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            ready.set_value(hwnd);
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0) > 0)
                DispatchMessage(&msg);
        });
        m_hwnd = started.get();
    }
    ~McuOwnerWindow() {
        SendMessage(m_hwnd, kQuit, 0, 0);
        m_thread.join();
    }

    HWND Hwnd() const { return m_hwnd; }

    void RunOnThread(std::function<void()> fn) {
        SendMessage(m_hwnd, kRunOnThread, 0, reinterpret_cast<LPARAM>(&fn));
    }
    // Called on the window's thread after each note is taken.
    void OnNote(std::function<void(const McuNote&)> fn) {
        std::lock_guard<std::mutex> g(m_lock);
        m_onNote = std::move(fn);
    }

    std::vector<McuNote> Notes() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_notes;
    }
    // Waits (real time, generously) until n notes have come; returns them.
    std::vector<McuNote> WaitNotes(size_t n) {
        std::unique_lock<std::mutex> l(m_lock);
        m_cv.wait_for(l, std::chrono::seconds(60), [&] { return m_notes.size() >= n; });
        return m_notes;
    }
    void Clear() {
        std::lock_guard<std::mutex> g(m_lock);
        m_notes.clear();
    }

private:
    static bool IsMcuMessage(UINT msg) {
        return msg == WM_MSG_MCU_CMD || msg == WM_MSG_MCU_DATA || msg == WM_MSG_CANBUS_DATA ||
               msg == WM_MSG_MCU_TEXT || msg == WM_MSG_MCU_UPDATE_ACK;
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<McuOwnerWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        if (msg == kRunOnThread) {
            (*reinterpret_cast<std::function<void()>*>(lParam))();
            return 0;
        }
        if (msg == kQuit) {
            DestroyWindow(hwnd);
            return 0;
        }
        if (msg == WM_DESTROY) {
            PostQuitMessage(0);
            return 0;
        }
        if (self && IsMcuMessage(msg)) {
            self->Take(msg, wParam, reinterpret_cast<CCommanderEx*>(lParam));
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }

    void Take(UINT msg, WPARAM wParam, CCommanderEx* link) {
        McuNote note;
        note.message = msg;
        note.wParam = wParam;
        note.link = link;
        if (msg == WM_MSG_MCU_CMD)
            note.item = link->GetItem(wParam ? static_cast<int>(wParam - 0x10000) : MCU_MAIN_VOLUME);
        if (msg == WM_MSG_CANBUS_DATA) {
            const auto& can = link->Buffers().canBus;
            note.canBus.assign(can.begin(), can.begin() + link->Buffers().canBusLength);
        }
        HANDLE ack = link->GetAudioCodecAckEvent();
        note.ackSignalled = WaitForSingleObject(ack, 0) == WAIT_OBJECT_0;
        note.ackData = GetEventData(ack);
        std::function<void(const McuNote&)> onNote;
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_notes.push_back(note);
            onNote = m_onNote;
        }
        m_cv.notify_all();
        if (onNote)
            onNote(note);
    }

    std::thread m_thread;
    HWND m_hwnd = nullptr;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<McuNote> m_notes;
    std::function<void(const McuNote&)> m_onNote;
};

} // namespace mcu_test
