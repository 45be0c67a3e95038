// Feeds arbitrary bytes to the Android Auto link's decoder, whole and in pieces, and each frame's text
// to the library's reading of the phone's lines. Besides memory faults it traps when the pieces give
// other frames or another end, when more than a frame stays pending, or when a frame's text does not
// encode back to bytes that decode to the same text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/aa/AaCallbackLine.h"
#include "sim/aa/AaLinkDecoder.h"
#include "sim/aa/AaLinkFrame.h"

namespace {

using velmora::sim::AaLinkDecoder;
using velmora::sim::AaLinkFrame;

class QuietCallback : public IAndroidAutoAPICallback {
public:
    void connectCallback(int) override {}
    void audioFocusRequestCallback(int) override {}
    void videoFocusCallback(int, int) override {}
    void naviFocusCallback(int) override {}
    void onPairingRequest(const char* address) override {
        if (!address || !*address)
            __builtin_trap();
    }
    void microphoneRequestCallback(bool, bool, bool, int) override {}
    void voiceSessionNotificationCallback(int) override {}
    void audioPlaybackStartCallback(int) override {}
    void audioPlaybackStopCallback(int) override {}
    void vedioPlaybackStartCallback() override {}
    void vedioPlaybackStopCallback() override {}
    void unrecoverableErrorCallback(int) override {}
};

std::vector<std::string> Decode(const uint8_t* p, size_t n, unsigned seed, bool split, bool* broken) {
    AaLinkDecoder decoder;
    std::vector<std::string> seen;
    auto sink = [&](const std::string& t) { seen.push_back(t); };
    size_t at = 0;
    for (unsigned step = seed; at < n; step = step * 37 + 11) {
        const size_t take = split ? std::min<size_t>(1 + step % 300, n - at) : n;
        decoder.Feed(p + at, take, sink);
        at += take;
        if (decoder.Pending() > 2 + AaLinkFrame::kMaxText)
            __builtin_trap();
    }
    *broken = decoder.IsBroken();
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    bool wholeBroken = false, splitBroken = false;
    const auto whole = Decode(data + 1, size - 1, data[0], false, &wholeBroken);
    if (whole != Decode(data + 1, size - 1, data[0], true, &splitBroken) || wholeBroken != splitBroken)
        __builtin_trap();
    QuietCallback callback;
    for (const std::string& text : whole) {
        const auto bytes = AaLinkFrame::Encode(text);
        AaLinkDecoder again;
        std::vector<std::string> back;
        again.Feed(bytes.data(), bytes.size(), [&](const std::string& t) { back.push_back(t); });
        if (back != std::vector<std::string>{text})
            __builtin_trap();
        velmora::sim::AaCallbackLine::Dispatch(text, callback);
    }
    return 0;
}
