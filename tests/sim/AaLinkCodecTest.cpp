// The Android Auto link's frames and the phone's lines as the library's callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AaRecordingCallback.h"
#include "sim/aa/AaCallbackLine.h"
#include "sim/aa/AaLinkDecoder.h"
#include "sim/aa/AaLinkFrame.h"

using velmora::sim::AaCallbackLine;
using velmora::sim::AaLinkDecoder;
using velmora::sim::AaLinkFrame;

namespace {

// Runs bytes through a fresh decoder in pieces of at most piece bytes, the last one cut to what is
// left. The piece must be above zero, or the loop would not advance. The feeding goes on after a
// bad frame, so the texts returned also show whether the decoder stays silent from there on.
std::vector<std::string> Decode(const std::vector<uint8_t>& bytes, size_t piece, bool* broken) {
    AaLinkDecoder decoder;
    std::vector<std::string> texts;
    for (size_t at = 0; at < bytes.size(); at += piece)
        decoder.Feed(bytes.data() + at, std::min(piece, bytes.size() - at),
                     [&](const std::string& t) { texts.push_back(t); });
    *broken = decoder.IsBroken();
    return texts;
}

// Joins the encoded texts into one stream with nothing between them. A text that Encode refuses
// adds no bytes, so it would show up as a missing entry when the stream is decoded again.
std::vector<uint8_t> Frames(const std::vector<std::string>& texts) {
    std::vector<uint8_t> bytes;
    for (const auto& t : texts) {
        auto f = AaLinkFrame::Encode(t);
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    return bytes;
}

} // namespace

// A frame is a two-byte length, high byte first, then the text. Pieces of one byte split the
// length itself, 700 cuts inside the longest text, and the whole stream at once makes a single
// Feed deliver several texts. The longest and a one-character text are both among them.
TEST(AaLinkCodec, FramesComeOutWholeHoweverTheStreamIsCut) {
    const std::vector<std::string> texts = {"connect 1", "setIdentityInfo \"Tolmach\" \"After Market\"",
                                            std::string(AaLinkFrame::kMaxText, 'x'), "v"};
    const auto bytes = Frames(texts);
    for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{700}, bytes.size()}) {
        // Starts as the opposite of what is expected, so the check below rests on the value Decode
        // writes.
        bool broken = true;
        EXPECT_EQ(Decode(bytes, piece, &broken), texts) << piece;
        EXPECT_FALSE(broken);
    }
    AaLinkDecoder half;
    // "connect 1" has 9 characters, so its frame is 11 bytes. Five of them are the length and
    // "con", and Pending counts the length bytes too.
    half.Feed(bytes.data(), 5, [](const std::string&) {});
    EXPECT_EQ(half.Pending(), 5u);
}

// Each bad frame stands between two good ones. The text before it must still come out, and the
// good frame after it must not, since the decoder does not look for a new start in a broken
// stream.
TEST(AaLinkCodec, ABadFrameBreaksTheStreamAndNothingAfterItComes) {
    const std::vector<uint8_t> good = AaLinkFrame::Encode("connect 1");
    // The bad frames are written out by hand because Encode returns nothing for such texts. In the
    // second row 0x04 0x01 reads as 1025, and the length alone is enough to break the stream, as
    // the text is far from complete.
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"length 0", {0x00, 0x00}},
        {"length over the most", {0x04, 0x01, 'a'}},
        {"a newline", {0x00, 0x02, 'a', '\n'}},
        {"a byte over 0x7e", {0x00, 0x01, 0x80}},
        {"a NUL", {0x00, 0x01, 0x00}},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> bytes = good;
        bytes.insert(bytes.end(), row.bytes.begin(), row.bytes.end());
        bytes.insert(bytes.end(), good.begin(), good.end());
        bool broken = false;
        // One byte at a time, so the last good frame arrives in later Feed calls and the broken
        // state has to last from one call to the next.
        EXPECT_EQ(Decode(bytes, 1, &broken), std::vector<std::string>{"connect 1"}) << row.what;
        EXPECT_TRUE(broken) << row.what;
    }
    // The sending side keeps the same limits: an empty text, one character over the longest, a
    // newline and bytes over 0x7e (the two UTF-8 bytes of the accented letter) each give an empty
    // frame.
    for (const std::string& text : {std::string(), std::string(AaLinkFrame::kMaxText + 1, 'x'),
                                    std::string("a\nb"), std::string("caf\xc3\xa9")})
        EXPECT_TRUE(AaLinkFrame::Encode(text).empty()) << text;
}

TEST(AaCallbackLine, EachLineCallsItsCallbackAndABadOneNothing) {
    // The second column is the recorder's wording, which is shorter than the line for some calls:
    // "audio-focus 3" is recorded as "audio 3". The refused rows cover missing and extra
    // arguments, trailing characters, a number too big for an int, and setVideoFocus, which goes
    // the other way, from the library to the phone.
    const struct {
        const char* line;
        const char* call; // nullptr: refused
    } rows[] = {
        {"connect 1", "connect 1"},
        {"connect 0", "connect 0"},
        {"audio-focus 3", "audio 3"},
        {"audio-focus -5", "audio -5"},
        {"video-focus 1 7", "video 1 7"},
        {"navi-focus 2", "navi 2"},
        {"pairing AB:CD:EF:12:34:56", "pairing AB:CD:EF:12:34:56"},
        {"microphone 1 0 1 4", "mic 1 0 1 4"},
        {"voice-session 1", "voice 1"},
        {"playback-start 3", "start 3"},
        {"playback-stop 1", "stop 1"},
        {"video-start", "video-start"},
        {"video-stop", "video-stop"},
        {"error 7", "error 7"},
        {"connect", nullptr},
        {"connect 1 2", nullptr},
        {"connect 1x", nullptr},
        {"connect 99999999999", nullptr},
        {"video-focus 1", nullptr},
        {"video-start 1", nullptr},
        {"microphone 1 0 1", nullptr},
        {"pairing", nullptr},
        {"setVideoFocus 1 0", nullptr},
        {"", nullptr},
    };
    for (const auto& row : rows) {
        // A new recorder for each row, so that Calls holds what this line alone caused. A refused
        // line must leave it empty, not just return false.
        AaRecordingCallback callback;
        EXPECT_EQ(AaCallbackLine::Dispatch(row.line, callback), row.call != nullptr) << row.line;
        EXPECT_EQ(callback.Calls(),
                  row.call ? std::vector<std::string>{row.call} : std::vector<std::string>{})
            << row.line;
    }
}
