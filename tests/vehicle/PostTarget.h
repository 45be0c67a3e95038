// A window of the test's own thread that the code under test posts to; the test takes the posted
// messages of one id off the queue, as (wParam, lParam) pairs.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "windows.h"

using PostedPairs = std::vector<std::pair<WPARAM, LPARAM>>;

class PostTarget {
public:
    PostTarget() {
        WNDCLASS wc = {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = u"PostTargetWindow";
        static const ATOM atom = RegisterClass(&wc); // once per process
        EXPECT_NE(atom, 0);
        m_hWnd = CreateWindow(u"PostTargetWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(m_hWnd, nullptr);
    }
    ~PostTarget() { DestroyWindow(m_hWnd); }
    PostTarget(const PostTarget&) = delete;
    PostTarget& operator=(const PostTarget&) = delete;

    HWND Hwnd() const { return m_hWnd; }
    PostedPairs Take(UINT message) {
        PostedPairs posted;
        MSG msg;
        while (PeekMessage(&msg, m_hWnd, message, message, PM_REMOVE))
            posted.emplace_back(msg.wParam, msg.lParam);
        return posted;
    }

private:
    HWND m_hWnd = nullptr;
};
