// The frames window messages travel in between processes: a request (post, send, find ...) and its
// answer. Little-endian, fixed header, then the payload (WM_COPYDATA bytes, or the names looked for).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

struct WireRequest {
    // DeviceChange: a device arrived (wParam DBT_DEVICEARRIVAL) or went (DBT_DEVICEREMOVECOMPLETE);
    // its name is the payload, as Find's class name.
    // Query: a fact of the window (message: a WindowQuery), answered in result. Show: ShowWindow
    // (wParam the command). Place: SetWindowPos (after the insert-after handle, wParam x and y, lParam
    // width and height, each in 32 bits, message the flags). Activate: SetForegroundWindow.
    enum class Kind : uint8_t {
        Post = 1,
        Send,
        Notify,
        Find,
        Broadcast,
        DeviceChange,
        Query,
        Show,
        Place,
        Activate
    };
    // Rect: the window's left, top, right and bottom as four signed 16-bit words, lowest first.
    enum WindowQuery : uint32_t { Exists = 1, Visible, ThreadId, Rect };
    Kind kind = Kind::Post;
    uint64_t hwnd = 0;  // target; for Find the parent (0: top-level windows)
    uint64_t after = 0; // Find: the child to search after
    uint32_t message = 0;
    uint32_t senderPid = 0;
    uint64_t wParam = 0;
    uint64_t lParam = 0;
    uint64_t dataTag = 0; // WM_COPYDATA's dwData
    std::string payload;
};

struct WireAnswer {
    // Busy: the receiver has too many requests under way, or no thread to answer with.
    enum class Status : uint32_t { Delivered = 0, NoWindow, Refused, Failed, BadRequest, Busy };
    Status status = Status::Delivered;
    uint64_t result = 0; // the LRESULT, or the window found
};

class WindowWire {
public:
    static constexpr size_t RequestHeader = 60;
    static constexpr size_t AnswerSize = 16;
    // Larger payloads are refused rather than buffered: the records receivers take are a few dozen
    // bytes (the phone-link client's 32), names shorter still.
    static constexpr uint32_t MaxPayload = 64u << 10;

    enum class Parse { Incomplete, Done, Corrupt };

    static std::string Encode(const WireRequest& request);
    static std::string Encode(const WireAnswer& answer);
    // A request at the start of bytes; *used is the frame's length when Done.
    static Parse Decode(std::string_view bytes, WireRequest* request, size_t* used);
    // The payload length a request's header gives (bytes holds at least RequestHeader of it).
    static uint32_t PayloadLength(std::string_view header);
    static Parse Decode(std::string_view bytes, WireAnswer* answer);

    // Find's payload: a class and a title, each of which may be absent (null).
    static std::string EncodeNames(const char16_t* cls, const char16_t* title);
    static bool DecodeNames(std::string_view payload, std::u16string* cls, bool* hasClass,
                            std::u16string* title, bool* hasTitle);
};

} // namespace velmora
