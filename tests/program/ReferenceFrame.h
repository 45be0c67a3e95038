// A screen compared with its reference frame in tests/fixtures/frames/: both are taken down to one
// pixel a 4 x 4 block (200 x 120 for the 800 x 480 screen), which smooths the glyphs' anti-aliasing, and
// a block counts as different when a channel differs by more than 48. With VELMORA_WRITE_REFERENCE_FRAMES
// set to a folder, the reduced screen is written there under the reference's name instead.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

class ReferenceFrame {
public:
    static constexpr int kBlock = 4;
    static constexpr int kTolerance = 48;

    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };

    // The PNG reader of the program tests' fixture.
    using Reader = bool (*)(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba);

    static bool Read(Reader read, const std::string& path, Image* image) {
        return read(path, &image->width, &image->height, &image->rgba);
    }

    static bool Write(const std::string& path, const Image& image) {
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(image.width);
        png.height = static_cast<png_uint_32>(image.height);
        png.format = PNG_FORMAT_RGBA;
        return png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
    }

    // Each block's mean colour, opaque.
    static Image Reduce(const Image& screen) {
        Image out;
        out.width = screen.width / kBlock;
        out.height = screen.height / kBlock;
        out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
        for (int by = 0; by < out.height; ++by)
            for (int bx = 0; bx < out.width; ++bx)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int y = 0; y < kBlock; ++y)
                        for (int x = 0; x < kBlock; ++x)
                            sum += screen.rgba[((static_cast<size_t>(by) * kBlock + y) * screen.width +
                                                bx * kBlock + x) *
                                                   4 +
                                               c];
                    out.rgba[(static_cast<size_t>(by) * out.width + bx) * 4 + c] =
                        static_cast<uint8_t>(sum / (kBlock * kBlock));
                    out.rgba[(static_cast<size_t>(by) * out.width + bx) * 4 + 3] = 255;
                }
        return out;
    }

    // The blocks that differ, or -1 when the screen cannot be read or has another size than the
    // reference; the screen is written instead when references are being made (0 then).
    static int Compare(Reader read, const std::string& screenPng, const std::string& referenceFolder,
                       const std::string& name) {
        Image screen, reference;
        if (!Read(read, screenPng, &screen))
            return -1;
        Image reduced = Reduce(screen);
        if (const char* folder = std::getenv("VELMORA_WRITE_REFERENCE_FRAMES"))
            return Write(std::string(folder) + "/" + name, reduced) ? 0 : -1;
        if (!Read(read, referenceFolder + "/" + name, &reference) || reference.width != reduced.width ||
            reference.height != reduced.height)
            return -1;
        int differing = 0;
        for (size_t i = 0; i < reduced.rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                if (std::abs(reduced.rgba[i + c] - reference.rgba[i + c]) > kTolerance) {
                    ++differing;
                    break;
                }
        return differing;
    }

    // Pixels of the screen brighter than the threshold in any channel: a black capture has none.
    static size_t LitPixels(Reader read, const std::string& screenPng, int threshold = 64) {
        Image screen;
        if (!Read(read, screenPng, &screen))
            return 0;
        size_t lit = 0;
        for (size_t i = 0; i < screen.rgba.size(); i += 4)
            lit += screen.rgba[i] > threshold || screen.rgba[i + 1] > threshold ||
                   screen.rgba[i + 2] > threshold;
        return lit;
    }
};
