// The simulated phone's lines as the library's callbacks: "connect 1", "audio-focus 3",
// "video-focus 1 0", "navi-focus 2", "pairing ADDR", "microphone 1 0 0 4", "voice-session 1",
// "playback-start 3", "playback-stop 3", "video-start", "video-stop", "error 7". A line of another
// verb, of the wrong number of words or with a number that is not one calls nothing.
#pragma once

#include <string>

#include "androidautoapi.h"

namespace velmora::sim {

class AaCallbackLine {
public:
    // True when the line was one of the above and its callback was called.
    static bool Dispatch(const std::string& line, IAndroidAutoAPICallback& callback);
};

} // namespace velmora::sim
