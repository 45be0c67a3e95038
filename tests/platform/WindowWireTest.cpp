// The frames of window messages between processes: whole, split anywhere, corrupt and oversized.
#include <gtest/gtest.h>

#include "WindowWire.h"

using velmora::WindowWire;
using velmora::WireAnswer;
using velmora::WireRequest;
using Parse = WindowWire::Parse;

namespace {

// The values use the top bits of their fields, so one cut to fewer bits would not compare equal
// after decoding.
WireRequest CopyDataRequest() {
    WireRequest r;
    r.kind = WireRequest::Kind::Send;
    r.hwnd = 0x0000123400020004ull;
    r.message = 0x4A;
    r.senderPid = 4321;
    r.wParam = 0xFFFFFFFFFFFFFFFFull;
    r.lParam = 0x8000000000000001ull;
    r.dataTag = 0xABCDEF01;
    // The length is given because the text starts with a NUL; without it the payload would be
    // empty.
    r.payload = std::string("\0\x01\xff record", 10);
    return r;
}

TEST(WindowWire, RequestSurvivesEverySplit) {
    std::string frame = WindowWire::Encode(CopyDataRequest());
    // Runs from no bytes at all to one byte short of the frame. Each such start must ask for more,
    // and must not be taken for corrupt.
    for (size_t cut = 0; cut < frame.size(); ++cut) {
        WireRequest r;
        size_t used = 0;
        EXPECT_EQ(WindowWire::Decode(std::string_view(frame).substr(0, cut), &r, &used), Parse::Incomplete)
            << cut;
    }
    WireRequest r;
    size_t used = 0;
    // The bytes after the frame belong to the next one. They must not disturb decoding, and used
    // tells the caller where they begin.
    ASSERT_EQ(WindowWire::Decode(frame + "next", &r, &used), Parse::Done);
    EXPECT_EQ(used, frame.size());
    WireRequest want = CopyDataRequest();
    EXPECT_EQ(r.kind, want.kind);
    EXPECT_EQ(r.hwnd, want.hwnd);
    EXPECT_EQ(r.message, want.message);
    EXPECT_EQ(r.senderPid, want.senderPid);
    EXPECT_EQ(r.wParam, want.wParam);
    EXPECT_EQ(r.lParam, want.lParam);
    EXPECT_EQ(r.dataTag, want.dataTag);
    EXPECT_EQ(r.payload, want.payload);
}

TEST(WindowWire, CorruptOrOversizedRequestsAreRejected) {
    std::string good = WindowWire::Encode(CopyDataRequest());
    // Overwrites bytes in place, so the frame keeps its length and only the chosen field is wrong.
    auto with = [&](size_t at, std::string bytes) {
        return good.substr(0, at) + bytes + good.substr(at + bytes.size());
    };
    // The kind is at offset 4, right after the magic, and the payload length is the four bytes at
    // 56. The single "X" has to be refused at once, though a right first byte alone is merely
    // incomplete. The overlong lengths must be refused too, although the bytes they announce are
    // not there; waiting for them would give Incomplete.
    const struct {
        const char* name;
        std::string frame;
    } cases[] = {
        {"wrong magic", with(0, "XWM1")},
        {"wrong magic, first byte only", "X"},
        {"unknown kind", with(4, std::string(1, '\x0B'))},
        {"kind zero", with(4, std::string(1, '\0'))},
        {"payload beyond the limit", with(56, std::string("\x01\x00\x00\x04", 4))},
        {"payload one byte beyond the limit", with(56, std::string("\x01\x00\x01\x00", 4))},
        {"payload length all ones", with(56, std::string("\xff\xff\xff\xff", 4))},
    };
    for (const auto& c : cases) {
        WireRequest r;
        size_t used = 0;
        EXPECT_EQ(WindowWire::Decode(c.frame, &r, &used), Parse::Corrupt) << c.name;
    }
}

// Decoding an answer reports no used count: the text must be exactly one frame, so a byte too many
// is corrupt here, where a request would leave it for the next frame.
TEST(WindowWire, Answers) {
    WireAnswer a{WireAnswer::Status::Refused, 0x1122334455667788ull};
    std::string frame = WindowWire::Encode(a);
    WireAnswer b;
    EXPECT_EQ(WindowWire::Decode(frame.substr(0, 15), &b), Parse::Incomplete);
    ASSERT_EQ(WindowWire::Decode(frame, &b), Parse::Done);
    EXPECT_EQ(b.status, a.status);
    EXPECT_EQ(b.result, a.result);
    EXPECT_EQ(WindowWire::Decode(frame + "x", &b), Parse::Corrupt);
    std::string badStatus = frame;
    // Byte 4 follows the four bytes of magic and holds the status, for which 9 is no known value.
    badStatus[4] = 9;
    EXPECT_EQ(WindowWire::Decode(badStatus, &b), Parse::Corrupt);
    EXPECT_EQ(WindowWire::Decode("VWM1" + frame.substr(4), &b), Parse::Corrupt);
}

TEST(WindowWire, NamesKeepAbsentApartFromEmpty) {
    const struct {
        const char16_t* cls;
        const char16_t* title;
    } cases[] = {{nullptr, nullptr},
                 {u"", nullptr},
                 {u"VELMORAUI", u""},
                 {nullptr, u"VelmoraUI"},
                 {u"MAIN_UI_WINDOW", u"Main UI Window"}};
    for (const auto& c : cases) {
        std::string payload = WindowWire::EncodeNames(c.cls, c.title);
        std::u16string cls, title;
        // Both start as true, so an absent name passes only if decoding sets its flag to false.
        bool hasClass = true, hasTitle = true;
        ASSERT_TRUE(WindowWire::DecodeNames(payload, &cls, &hasClass, &title, &hasTitle));
        EXPECT_EQ(hasClass, c.cls != nullptr);
        EXPECT_EQ(hasTitle, c.title != nullptr);
        // An absent name and an empty one both decode to empty text; only the flags tell them
        // apart.
        EXPECT_EQ(cls, c.cls ? c.cls : u"");
        EXPECT_EQ(title, c.title ? c.title : u"");
        // The payload has to be used up exactly: one byte less or one more makes decoding fail,
        // even when both names are absent.
        EXPECT_FALSE(WindowWire::DecodeNames(payload.substr(0, payload.size() - 1), &cls, &hasClass, &title,
                                             &hasTitle));
        EXPECT_FALSE(WindowWire::DecodeNames(payload + "x", &cls, &hasClass, &title, &hasTitle));
    }
}

} // namespace
