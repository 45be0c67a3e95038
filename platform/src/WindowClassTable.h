// The window classes of the process, by name (case-insensitive) or atom.
#pragma once

#include <map>
#include <memory>

#include "WindowClass.h"

namespace velmora {

// Used with the window-system lock held.
class WindowClassTable {
public:
    ATOM Register(const WNDCLASS& wc);
    std::shared_ptr<WindowClass> Find(LPCWSTR nameOrAtom) const;
    BOOL Unregister(LPCWSTR nameOrAtom);

private:
    std::map<ATOM, std::shared_ptr<WindowClass>> classes_;
};

} // namespace velmora
