// The hwnd and message-range filter of GetMessage and PeekMessage.
#pragma once

#include "winuser.h"

namespace velmora {

class MessageFilter {
public:
    MessageFilter(HWND hwnd, UINT min, UINT max) : hwnd_(hwnd), min_(min), max_(max) {}

    // hwnd null: any window of the thread and thread messages; -1: thread messages only.
    bool MatchesWindow(HWND hwnd) const {
        if (hwnd_ == ThreadOnly())
            return hwnd == nullptr;
        return !hwnd_ || hwnd_ == hwnd;
    }
    bool MatchesMessage(UINT message) const {
        return (min_ == 0 && max_ == 0) || (message >= min_ && message <= max_);
    }
    bool Matches(HWND hwnd, UINT message) const { return MatchesWindow(hwnd) && MatchesMessage(message); }
    HWND Window() const { return hwnd_; }

    static HWND ThreadOnly() { return reinterpret_cast<HWND>(static_cast<intptr_t>(-1)); }

private:
    HWND hwnd_;
    UINT min_;
    UINT max_;
};

} // namespace velmora
