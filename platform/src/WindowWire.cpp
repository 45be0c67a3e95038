/*
 * Turns window requests and their answers into byte frames and back. A request decoder can be
 * called again as bytes arrive: it reports Incomplete until the whole frame is there, and Corrupt
 * as soon as the magic, the kind or the payload length cannot be right. Both Decode overloads
 * write their outputs only when they return Done. The names of a search are packed separately and
 * travel as a request's payload.
 */
#include "WindowWire.h"

#include <cstring>

namespace velmora {
namespace {

constexpr char kRequestMagic[4] = {'V', 'W', 'M', '1'};
constexpr char kAnswerMagic[4] = {'V', 'W', 'A', '1'};
// Stands in the length field for a null name, which keeps it apart from an empty one of length 0.
constexpr uint32_t kNoName = 0xFFFFFFFFu;

// Shifting the value makes the order independent of the host's: the 16-bit value 0x1234 goes out
// as 34, 12.
template <typename T> void Put(std::string* out, T value) {
    for (size_t i = 0; i < sizeof(T); ++i)
        out->push_back(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
}

template <typename T> T Get(std::string_view bytes, size_t at) {
    uint64_t v = 0;
    // Bounds are the caller's to check. The cast to unsigned char keeps a byte such as 0xFF from
    // sign-extending over the higher ones.
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return static_cast<T>(v);
}

bool ValidKind(uint8_t kind) {
    return kind >= static_cast<uint8_t>(WireRequest::Kind::Post) &&
           kind <= static_cast<uint8_t>(WireRequest::Kind::Activate);
}

void PutName(std::string* out, const char16_t* name) {
    if (!name) {
        Put<uint32_t>(out, kNoName);
        return;
    }
    std::u16string_view text(name);
    Put<uint32_t>(out, static_cast<uint32_t>(text.size()));
    for (char16_t c : text)
        Put<uint16_t>(out, c);
}

bool GetName(std::string_view payload, size_t* at, std::u16string* name, bool* present) {
    if (payload.size() - *at < 4)
        return false;
    uint32_t length = Get<uint32_t>(payload, *at);
    *at += 4;
    *present = length != kNoName;
    name->clear();
    if (!*present)
        return true;
    // Halving what is left, instead of doubling length, cannot overflow: 5 bytes left hold at most
    // 2 characters.
    if ((payload.size() - *at) / 2 < length)
        return false;
    for (uint32_t i = 0; i < length; ++i, *at += 2)
        name->push_back(Get<uint16_t>(payload, *at));
    return true;
}

} // namespace

std::string WindowWire::Encode(const WireRequest& r) {
    std::string out(kRequestMagic, 4);
    Put<uint8_t>(&out, static_cast<uint8_t>(r.kind));
    // Pads the kind to 4 bytes, so that hwnd starts at offset 8 where Decode reads it.
    out.append(3, '\0');
    Put(&out, r.hwnd);
    Put(&out, r.after);
    Put(&out, r.message);
    Put(&out, r.senderPid);
    Put(&out, r.wParam);
    Put(&out, r.lParam);
    Put(&out, r.dataTag);
    Put<uint32_t>(&out, static_cast<uint32_t>(r.payload.size()));
    out += r.payload;
    return out;
}

std::string WindowWire::Encode(const WireAnswer& a) {
    std::string out(kAnswerMagic, 4);
    Put<uint32_t>(&out, static_cast<uint32_t>(a.status));
    Put(&out, a.result);
    return out;
}

WindowWire::Parse WindowWire::Decode(std::string_view bytes, WireRequest* r, size_t* used) {
    // Compares as much of the magic as has arrived, so a wrong first byte is rejected at once.
    size_t known = bytes.size() < 4 ? bytes.size() : 4;
    if (std::memcmp(bytes.data(), kRequestMagic, known) != 0)
        return Parse::Corrupt;
    if (bytes.size() >= 5 && !ValidKind(static_cast<uint8_t>(bytes[4])))
        return Parse::Corrupt;
    if (bytes.size() < RequestHeader)
        return Parse::Incomplete;
    uint32_t length = PayloadLength(bytes);
    // Checked before waiting for the payload, so that an oversized frame is never reported as
    // merely incomplete.
    if (length > MaxPayload)
        return Parse::Corrupt;
    if (bytes.size() - RequestHeader < length)
        return Parse::Incomplete;
    r->kind = static_cast<WireRequest::Kind>(bytes[4]);
    r->hwnd = Get<uint64_t>(bytes, 8);
    r->after = Get<uint64_t>(bytes, 16);
    r->message = Get<uint32_t>(bytes, 24);
    r->senderPid = Get<uint32_t>(bytes, 28);
    r->wParam = Get<uint64_t>(bytes, 32);
    r->lParam = Get<uint64_t>(bytes, 40);
    r->dataTag = Get<uint64_t>(bytes, 48);
    // Bytes past this frame are left alone; *used tells the caller where the next one starts.
    r->payload.assign(bytes.substr(RequestHeader, length));
    *used = RequestHeader + length;
    return Parse::Done;
}

uint32_t WindowWire::PayloadLength(std::string_view header) {
    return Get<uint32_t>(header, 56);
}

WindowWire::Parse WindowWire::Decode(std::string_view bytes, WireAnswer* a) {
    size_t known = bytes.size() < 4 ? bytes.size() : 4;
    if (std::memcmp(bytes.data(), kAnswerMagic, known) != 0)
        return Parse::Corrupt;
    if (bytes.size() < AnswerSize)
        return Parse::Incomplete;
    uint32_t status = Get<uint32_t>(bytes, 4);
    // An answer stands alone in its buffer, so unlike with a request, surplus bytes make it
    // corrupt.
    if (status > static_cast<uint32_t>(WireAnswer::Status::Busy) || bytes.size() > AnswerSize)
        return Parse::Corrupt;
    a->status = static_cast<WireAnswer::Status>(status);
    a->result = Get<uint64_t>(bytes, 8);
    return Parse::Done;
}

std::string WindowWire::EncodeNames(const char16_t* cls, const char16_t* title) {
    std::string out;
    PutName(&out, cls);
    PutName(&out, title);
    return out;
}

bool WindowWire::DecodeNames(std::string_view payload, std::u16string* cls, bool* hasClass,
                             std::u16string* title, bool* hasTitle) {
    size_t at = 0;
    // Both names must use up the payload exactly. The outputs may be partly written when this
    // fails.
    return GetName(payload, &at, cls, hasClass) && GetName(payload, &at, title, hasTitle) &&
           at == payload.size();
}

} // namespace velmora
