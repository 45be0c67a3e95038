#include "sim/mcu/McuShellDecoder.h"

#include "sim/mcu/McuWire.h"

namespace velmora::sim {
namespace {

constexpr size_t kNeedMore = 0;
constexpr size_t kNotAFrame = SIZE_MAX;

} // namespace

size_t McuShellDecoder::FrameLength(const uint8_t* p, size_t available) {
    if (p[0] != McuWire::kStart)
        return kNotAFrame;
    if (available < 2)
        return kNeedMore;
    switch (p[1]) {
    case kCommand:
        return 5;
    case kHandshake:
        return 4;
    case kCanBus: // n + 2 at offset 2: the 2E start byte, n data bytes, their check byte
        return available < 3 ? kNeedMore : p[2] + 4u;
    case kFirmware: // n + 2 at offset 2: the packet index and n firmware bytes
        return available < 3 ? kNeedMore : (p[2] < 2 ? kNotAFrame : p[2] + 3u);
    default:
        return kNotAFrame;
    }
}

McuShellFrame McuShellDecoder::Decode(const uint8_t* p, size_t length) {
    McuShellFrame f;
    f.bytes.assign(p, p + length);
    const uint8_t last = p[length - 1];
    switch (p[1]) {
    case kCommand:
        f.kind = McuShellFrame::Kind::Command;
        f.id = p[2];
        f.value = p[3];
        f.sumOk = last == static_cast<uint8_t>(p[2] + p[3]);
        break;
    case kHandshake:
        f.kind = McuShellFrame::Kind::Handshake;
        f.value = p[2];
        f.sumOk = last == static_cast<uint8_t>(p[1] + p[2]);
        break;
    case kCanBus: {
        if (p[2] == 1) { // the shell's answer to the box: F8 7D 01 a (1 + a)
            f.kind = McuShellFrame::Kind::CanAnswer;
            f.value = p[3];
            f.sumOk = last == McuWire::Sum(p + 2, 2);
            break;
        }
        // 2E, n data bytes (type, length, data), NOT of their sum, then the MCU frame's sum.
        f.kind = McuShellFrame::Kind::CanBus;
        const size_t n = p[2] >= 2 ? p[2] - 2u : 0;
        f.id = n > 0 ? p[4] : 0;
        f.value = n > 1 ? p[5] : 0;
        const bool inner =
            p[2] >= 2 && p[3] == 0x2E && p[4 + n] == static_cast<uint8_t>(~McuWire::Sum(p + 4, n));
        f.canCheckOk = inner;
        f.canFrameSumOk = last == McuWire::Sum(p + 2, length - 3);
        f.sumOk = inner && f.canFrameSumOk;
        break;
    }
    default:
        f.kind = McuShellFrame::Kind::Firmware;
        f.id = p[3];
        f.value = static_cast<uint8_t>(p[2] - 2);
        f.sumOk = last == McuWire::Sum(p + 2, length - 3);
        break;
    }
    return f;
}

void McuShellDecoder::FlushJunk(std::vector<McuShellFrame>* out) {
    if (m_junk.empty())
        return;
    McuShellFrame f;
    f.bytes = std::move(m_junk);
    out->push_back(std::move(f));
    m_junk.clear();
}

std::vector<McuShellFrame> McuShellDecoder::Feed(const uint8_t* data, size_t size) {
    std::vector<McuShellFrame> out;
    m_pending.insert(m_pending.end(), data, data + size);
    size_t pos = 0;
    while (pos < m_pending.size()) {
        const uint8_t* p = m_pending.data() + pos;
        const size_t available = m_pending.size() - pos;
        const size_t length = FrameLength(p, available);
        if (length == kNotAFrame) {
            m_junk.push_back(*p);
            ++pos;
            continue;
        }
        if (length == kNeedMore || length > available)
            break;
        FlushJunk(&out);
        out.push_back(Decode(p, length));
        pos += length;
    }
    // Junk is reported once the bytes after it show that no frame starts there.
    if (pos == m_pending.size())
        FlushJunk(&out);
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(pos));
    return out;
}

} // namespace velmora::sim
