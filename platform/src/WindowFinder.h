// Looking up this process's windows by class and title, among the top-level windows or the
// children of one window.
#pragma once

#include "winuser.h"

namespace velmora {

class WindowFinder {
public:
    // parent null: the top-level windows. Searches after the child `after` when given; a null class
    // or title matches any. Null when nothing matches.
    static HWND Find(HWND parent, HWND after, LPCWSTR cls, LPCWSTR title);
};

} // namespace velmora
