#include "TouchPointerGate.h"

#include "Event.h"

namespace velmora {
namespace {

// The area as the shell last published it; 0 (no area) before it has.
DWORD PublishedArea() {
    std::shared_ptr<Event> event = Event::Open(u"TOUCH_EVENT_ENABLE_GFX_NAME");
    return event ? event->Data() : 0;
}

// A screen coordinate in the 255ths the area is given in, as the driver scales its own.
int Scaled(int v, int size) {
    return size > 0 ? static_cast<int>(static_cast<long long>(v) * 255 / size) : 0;
}

} // namespace

bool TouchPointerGate::InArea(DWORD area, int x, int y, int screenWidth, int screenHeight) {
    const int left = static_cast<int>(area >> 24), top = static_cast<int>((area >> 16) & 0xFF);
    const int right = static_cast<int>((area >> 8) & 0xFF), bottom = static_cast<int>(area & 0xFF);
    const int sx = Scaled(x, screenWidth), sy = Scaled(y, screenHeight);
    return left <= sx && sx < right && top <= sy && sy < bottom;
}

bool TouchPointerGate::Passes(PointerAction action, int x, int y, int screenWidth, int screenHeight) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (action == PointerAction::Down)
        withheld_ = InArea(PublishedArea(), x, y, screenWidth, screenHeight);
    const bool passes = !withheld_;
    if (action == PointerAction::Up)
        withheld_ = false;
    return passes;
}

} // namespace velmora
