// The frame capture is the process's: a frame an earlier test presented is still kept. A test that
// wants none made it stale, as a frame shown without read-back does.
#pragma once

#include <string>

#include "FrameCapture.h"
#include "velmora/FrameCapture.h"

namespace velmora::test {

// Leaves no frame kept; gives the reason a capture then fails.
inline std::string ForgetPresentedFrames() {
    if (PresentedFrameCount() == 0)
        return "no frame was presented";
    FrameCapture::Instance().Presented(0, 0, nullptr);
    return "the last presented frame was not read back";
}

} // namespace velmora::test
