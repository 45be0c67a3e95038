/*
 * Draws each picture of the manifest on its own canvas, premultiplies its pixels and collects them
 * as records in a skin writer. The file is opened only after every record is in, so a picture that
 * fails leaves an existing file as it was.
 */
#include "BarSkin.h"

#include <fstream>

#include "gui/SkinFileWriter.h"
#include "IconShapes.h"

bool WriteBarSkin(const std::vector<PictureLine>& lines, const IconFont* font, const std::string& name,
                  const std::string& path, std::string* why) {
    CSkinFileWriter writer;
    writer.SetName(std::u16string(name.begin(), name.end()));
    for (const PictureLine& line : lines) {
        Canvas canvas(line.width, line.height);
        if (!DrawPicture(&canvas, line, font, why)) {
            *why = "picture " + std::to_string(line.id) + ": " + *why;
            return false;
        }
        std::vector<uint8_t> pixels = canvas.Image().rgba;
        // Canvas keeps straight alpha, so the conversion happens here, rounded to nearest: 200 at
        // alpha 128 becomes (25600 + 127) / 255 = 100. Alpha itself stays unchanged.
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            for (int k = 0; k < 3; ++k)
                pixels[i + k] = static_cast<uint8_t>((pixels[i + k] * pixels[i + 3] + 127) / 255);
        if (!writer.AddRecord(line.id, 4, line.width, line.height, pixels.data(), pixels.size())) {
            *why = "picture " + std::to_string(line.id) + " cannot be stored";
            return false;
        }
    }
    std::vector<BYTE> bytes = writer.GetBytes();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write does nothing, so this test
    // reports that case as well.
    if (!out) {
        *why = path + ": cannot be written";
        return false;
    }
    return true;
}
