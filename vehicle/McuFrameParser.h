// Reassembles the frames the MCU sends, keeps what they carry and says what each one announces. Fed the
// received bytes in bursts of any size; does no port I/O and sends no messages itself.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "McuEvent.h"
#include "McuFrameBuffers.h"
#include "McuStateTable.h"
#include "windows.h"

class McuFrameParser {
public:
    using Sink = std::function<void(const McuEvent&)>;

    static constexpr size_t kBufferSize = 8192;

    // Takes one burst and handles every frame that is complete, in order, as soon as its last byte is
    // there. Each frame is stored before sink sees its event, and the next one only after sink returns,
    // so a receiver reads the state of exactly that frame. Bytes that start no frame, and frames with a
    // bad check byte, are dropped; the rest of an incomplete frame waits for the next burst.
    void Receive(const BYTE* data, size_t length, const Sink& sink);

    const McuStateTable& Items() const { return m_items; }
    const McuFrameBuffers& Buffers() const { return m_buffers; }
    // Bytes of an incomplete frame kept for the next burst; always less than one frame.
    size_t Pending() const { return m_fill; }
    // Frames dropped for a bad check byte since the parser was made.
    uint64_t BadCheckFrames() const { return m_badChecks; }

private:
    size_t Parse(const Sink& sink);
    McuEvent Store(const BYTE* frame);
    McuEvent StoreItem(const BYTE* frame);
    McuEvent StorePayload(const BYTE* frame);

    std::array<BYTE, kBufferSize> m_buffer{};
    size_t m_fill = 0;
    uint64_t m_badChecks = 0;
    McuStateTable m_items;
    McuFrameBuffers m_buffers;
};
