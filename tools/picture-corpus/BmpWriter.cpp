/*
 * Encode lays out the whole bitmap in memory: headers, a palette for one bit a pixel, then the
 * rows; Write puts those bytes in a file. The kind decides the bits per pixel, whether there is a
 * palette, and the order of the rows. Alpha is not used.
 */
#include "BmpWriter.h"

#include <fstream>

namespace {

// Low byte first, as the format's numbers are; bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The plain sum of the channels is compared, so grey of exactly 128 (sum 384) still counts as
// dark.
bool Bright(const uint8_t* p) {
    return p[0] + p[1] + p[2] > 3 * 128;
}

} // namespace

std::vector<uint8_t> BmpWriter::Encode(const PngImage& image, Kind kind) {
    const bool oneBit = kind == Kind::OneBit;
    const uint32_t bits = oneBit ? 1 : 24;
    // Rows are padded to a multiple of four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 words, so 32 bytes. At one bit a pixel the same 10 pixels take 4 bytes.
    const uint32_t stride = ((static_cast<uint32_t>(image.width) * bits + 31) / 32) * 4;
    const uint32_t palette = oneBit ? 2 * 4 : 0;
    const uint32_t offset = 14 + 40 + palette;
    const uint32_t size = stride * static_cast<uint32_t>(image.height);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + size);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(image.width));
    // The cast keeps the two's complement bits: -48 is written as 0xFFFFFFD0.
    Put32(out, kind == Kind::TopDown24 ? static_cast<uint32_t>(-image.height)
                                       : static_cast<uint32_t>(image.height));
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0); // no compression
    Put32(out, size);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, oneBit ? 2 : 0);
    Put32(out, 0);
    if (oneBit) {
        Put32(out, 0x00000000); // black
        Put32(out, 0x00FFFFFF); // white
    }
    for (int row = 0; row < image.height; ++row) {
        // Bottom-up, the first row written is the picture's last: with height 48, row 0 takes y =
        // 47.
        const int y = kind == Kind::TopDown24 ? row : image.height - 1 - row;
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            if (oneBit) {
                // The leftmost pixel is the top bit of its byte: x = 10 sets 0x20 in byte 1.
                if (Bright(p))
                    line[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                // A bitmap's pixel has blue first, so red and blue change places.
                line[static_cast<size_t>(x) * 3] = p[2];
                line[static_cast<size_t>(x) * 3 + 1] = p[1];
                line[static_cast<size_t>(x) * 3 + 2] = p[0];
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

bool BmpWriter::Write(const PngImage& image, Kind kind, const std::string& path, std::string* why) {
    const std::vector<uint8_t> bytes = Encode(image, kind);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        *why = path + ": cannot be written";
        return false;
    }
    return true;
}
