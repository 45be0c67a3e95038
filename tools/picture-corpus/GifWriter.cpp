/*
 * Encode gathers the colours of all frames into one map, gives each a palette slot, then writes
 * the header, the palette, a loop block when there is more than one frame, and the frames.
 * PutFrame looks every pixel up in that map, so the map must be complete before the first frame is
 * written. Pixels are not compressed: each becomes one code of its own, which BitPacker joins into
 * bytes. An empty result means the frames were refused, and Write reports that before it opens the
 * file.
 */
#include "GifWriter.h"

#include <fstream>
#include <map>

namespace {

constexpr int kMinCodeSize = 8;
// Codes 0 to 255 stand for palette slots, which leaves 256 for the clear code and 257 for the end
// code.
constexpr uint32_t kClear = 1u << kMinCodeSize;
constexpr uint32_t kEnd = kClear + 1;
// Codes stay 9 bits wide: the decoder's table would reach 512 entries after 254 more codes.
constexpr int kCodesPerClear = 250;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Joins 9-bit codes into bytes from the low bit up. At most 7 bits wait between calls, so the
// accumulator never holds more than 16.
class BitPacker {
public:
    void Put(uint32_t code) {
        // Code 256 and then 5: the first gives byte 0x00 and leaves a 1 waiting, the second makes
        // 5 << 1 | 1 = 11, so byte 0x0B goes out and 2 bits wait.
        m_acc |= code << m_bits;
        m_bits += kMinCodeSize + 1;
        while (m_bits >= 8) {
            m_bytes.push_back(static_cast<uint8_t>(m_acc));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    // Adds the last partial byte, its unused high bits zero. Call it once, after the last code, as
    // the waiting bits are not cleared.
    std::vector<uint8_t> Finish() {
        if (m_bits > 0)
            m_bytes.push_back(static_cast<uint8_t>(m_acc));
        return m_bytes;
    }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_acc = 0;
    int m_bits = 0;
};

// Alpha is left out, so pixels that differ only in alpha share one colour.
uint32_t Rgb(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

void PutFrame(std::vector<uint8_t>& out, const PngImage& frame, const std::map<uint32_t, uint8_t>& index,
              bool animated) {
    if (animated) {
        // The delay, 50, counts hundredths of a second, low byte first.
        const uint8_t control[] = {0x21, 0xF9, 4, 0, 50, 0, 0, 0};
        out.insert(out.end(), std::begin(control), std::end(control));
    }
    out.push_back(0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(frame.width));
    Put16(out, static_cast<uint32_t>(frame.height));
    out.push_back(0);
    out.push_back(kMinCodeSize);
    BitPacker packer;
    const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
    for (size_t i = 0; i < pixels; ++i) {
        // True at pixel 0 too, so the data begins with a clear code.
        if (i % kCodesPerClear == 0)
            packer.Put(kClear);
        packer.Put(index.at(Rgb(&frame.rgba[i * 4])));
    }
    packer.Put(kEnd);
    const std::vector<uint8_t> data = packer.Finish();
    // A block's length is one byte, so 600 bytes go out as blocks of 255, 255 and 90. The zero
    // after the loop is the empty block that ends the data.
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    }
    out.push_back(0);
}

} // namespace

std::vector<uint8_t> GifWriter::Encode(const std::vector<PngImage>& frames) {
    if (frames.empty())
        return {};
    std::map<uint32_t, uint8_t> index;
    for (const PngImage& frame : frames) {
        if (frame.width != frames[0].width || frame.height != frames[0].height)
            return {};
        // The count is tested only when a colour is new, so the 257th colour ends the scan. The
        // slot 0 entered here is replaced below, once all colours are known.
        for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
            if (index.emplace(Rgb(&frame.rgba[i]), 0).second && index.size() > 256)
                return {};
    }
    // Slots follow the map's order, by rising RGB value and not by first appearance. With 256
    // colours, next wraps to 0 only after the last one has its slot.
    uint8_t next = 0;
    for (auto& [rgb, slot] : index)
        slot = next++;
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, static_cast<uint32_t>(frames[0].width));
    Put16(out, static_cast<uint32_t>(frames[0].height));
    out.push_back(0xF7); // a global table of 256 entries
    out.push_back(0);
    out.push_back(0);
    // The table is written whole even for few colours; slots without one stay black.
    std::vector<uint32_t> colours(256, 0);
    for (const auto& [rgb, slot] : index)
        colours[slot] = rgb;
    for (uint32_t rgb : colours) {
        out.push_back(static_cast<uint8_t>(rgb >> 16));
        out.push_back(static_cast<uint8_t>(rgb >> 8));
        out.push_back(static_cast<uint8_t>(rgb));
    }
    const bool animated = frames.size() > 1;
    if (animated) {
        const uint8_t loop[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
        out.insert(out.end(), std::begin(loop), std::end(loop));
    }
    for (const PngImage& frame : frames)
        PutFrame(out, frame, index, animated);
    out.push_back(0x3B);
    return out;
}

bool GifWriter::Write(const std::vector<PngImage>& frames, const std::string& path, std::string* why) {
    const std::vector<uint8_t> bytes = Encode(frames);
    if (bytes.empty()) {
        *why = path + ": the frames cannot be one GIF";
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        *why = path + ": cannot be written";
        return false;
    }
    return true;
}
