#include "RemoteMessagePolicy.h"

#include <mutex>
#include <set>
#include <utility>

#include "RegisteredMessageTable.h"

namespace velmora {
namespace {

struct Allowed {
    std::mutex lock;
    std::set<std::pair<HWND, UINT>> pairs;
};

Allowed& AllowedState() {
    static Allowed* allowed = new Allowed; // threads serving peers may outlive static destruction
    return *allowed;
}

bool IsAllowed(HWND hwnd, UINT msg) {
    Allowed& a = AllowedState();
    std::lock_guard<std::mutex> g(a.lock);
    return a.pairs.count({hwnd, msg}) != 0;
}

} // namespace

bool RemoteMessagePolicy::Accepts(HWND hwnd, UINT msg, bool topLevel, WireRequest::Kind kind) {
    if (msg == WM_COPYDATA) // its pointer is only rebuilt for the time of a send
        return kind == WireRequest::Kind::Send;
    // The device manager's announcement of a port device reaches the top-level windows, sent.
    if (msg == WM_DEVICECHANGE)
        return topLevel && kind == WireRequest::Kind::Send;
    if (IsAllowed(hwnd, msg))
        return true;
    if (topLevel)
        for (UINT m : TopLevelMessages)
            if (m == msg)
                return true;
    return RegisteredMessageTable::IsRegistered(msg);
}

void RemoteMessagePolicy::Allow(HWND hwnd, UINT msg) {
    Allowed& a = AllowedState();
    std::lock_guard<std::mutex> g(a.lock);
    a.pairs.insert({hwnd, msg});
}

} // namespace velmora
