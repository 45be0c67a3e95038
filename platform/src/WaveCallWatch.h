// For tests: the points where a wave call on one thread meets a close on another, so a test can hold a
// call there. Found runs on a call's thread once it holds its device; CloseWaits on a close's thread when
// it has taken the handle away and waits for calls still under way.
#pragma once

#include <functional>

namespace velmora {

class WaveCallWatch {
public:
    enum class Point { Found, CloseWaits };

    // An empty function stops watching.
    static void Set(std::function<void(Point)> watch);
    static void At(Point point);
};

} // namespace velmora
