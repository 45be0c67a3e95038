/*
 * Builds a skin file from a directory of PNG pictures, lists a skin's records and writes a single
 * record back as a PNG. PackSkin collects the pictures by id, converts each one and adds it to the
 * writer, and opens the output only when all of them were accepted. ListSkin and ExtractTexture
 * both load through ParseSkin. Each returns 0 or 1 and reports failures on err.
 */
#include "SkinTool.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "gui/SkinFile.h"
#include "gui/SkinFileWriter.h"
#include "PngImage.h"
#include "SkinPixels.h"
#include "winstring.h"

namespace fs = std::filesystem;

namespace {

// The texture id a picture's file name stands for ("1203.png"); false for any other name.
bool IdOfName(const fs::path& path, int* id) {
    if (path.extension() != ".png")
        return false;
    std::string stem = path.stem().string();
    if (stem.empty() || stem.size() > 10)
        return false;
    // Ten characters can still overflow an int: "9999999999" is refused through ec, "12a" because
    // end stops early and "-5" by the sign test. Leading zeros pass, so "007" is 7.
    auto [end, ec] = std::from_chars(stem.data(), stem.data() + stem.size(), *id);
    return ec == std::errc() && end == stem.data() + stem.size() && *id >= 0;
}

bool ReadWhole(const std::string& path, std::vector<BYTE>* bytes, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << path << ": cannot be opened\n";
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The skin is parsed from a raw pointer into the caller's bytes, so keep the buffer alive and
// unchanged for as long as the skin or its records are used.
bool ParseSkin(const std::string& path, std::vector<BYTE>* bytes, CSkinFile* skin, std::ostream& err) {
    if (!ReadWhole(path, bytes, err))
        return false;
    if (!skin->Parse(bytes->data(), bytes->size())) {
        err << path << ": " << skin->GetError() << "\n";
        return false;
    }
    return true;
}

} // namespace

int PackSkin(const std::string& dir, const std::string& out, const PackOptions& options, std::ostream& log,
             std::ostream& err) {
    std::error_code ec;
    // The map sorts by id, so records are added in ascending order however the directory lists its
    // files.
    std::map<int, fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        int id = 0;
        if (!entry.is_regular_file())
            continue;
        if (!IdOfName(entry.path(), &id)) {
            err << entry.path().string() << ": not named by a texture id (like 1203.png); left out\n";
            continue;
        }
        // "7.png" and "007.png" would both be texture 7; neither may silently win.
        auto [at, added] = pictures.emplace(id, entry.path());
        if (!added) {
            err << "two pictures for texture " << id << ": " << at->second.filename().string() << " and "
                << entry.path().filename().string() << "\n";
            return 1;
        }
    }
    // A directory that cannot be opened gives an empty range, so the loop is skipped and only ec
    // shows the failure.
    if (ec) {
        err << dir << ": " << ec.message() << "\n";
        return 1;
    }
    CSkinFileWriter writer;
    std::string name =
        options.name.empty() ? fs::absolute(dir).lexically_normal().filename().string() : options.name;
    // A path with a trailing slash, such as "skins/red/", has an empty file name after
    // normalising; its parent path then yields "red".
    if (name.empty())
        name = fs::absolute(dir).lexically_normal().parent_path().filename().string();
    if (!writer.SetName(velmora::Utf8ToUtf16(name))) {
        err << "skin name \"" << name << "\" is longer than " << CSkinFile::kMaxNameLength << " characters\n";
        return 1;
    }
    for (const auto& [id, path] : pictures) {
        PngImage image;
        std::string why;
        if (!PngImage::Read(path.string(), &image, &why)) {
            err << why << "\n";
            return 1;
        }
        // Transparency comes before the rgb565 option: a picture with any pixel not fully opaque
        // gets 4 bytes so its alpha is kept, and only opaque ones get 2 or 3.
        int bpp = !image.IsOpaque() ? 4 : options.rgb565 ? 2 : 3;
        std::vector<uint8_t> pixels = ToSkinPixels(image, bpp);
        if (!writer.AddRecord(id, bpp, image.width, image.height, pixels.data(), pixels.size())) {
            err << path.string() << ": cannot be stored\n";
            return 1;
        }
        log << id << "  " << bpp << "  " << image.width << "x" << image.height << "\n";
    }
    std::vector<BYTE> bytes = writer.GetBytes();
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the test because written bytes may still sit in the buffer; a file that
    // failed to open is caught here too.
    if (!file.flush()) {
        err << out << ": cannot be written\n";
        return 1;
    }
    return 0;
}

int ListSkin(const std::string& path, std::ostream& out, std::ostream& err) {
    std::vector<BYTE> bytes;
    CSkinFile skin;
    if (!ParseSkin(path, &bytes, &skin, err))
        return 1;
    out << "name: " << velmora::Utf16ToUtf8(skin.GetName()) << "\n";
    out << "records: " << skin.GetRecords().size() << "\n";
    // Same columns as the PackSkin log: id, bytes per pixel, size.
    for (const SkinRecord& r : skin.GetRecords())
        out << r.id << "  " << r.bytesPerPixel << "  " << r.width << "x" << r.height << "\n";
    return 0;
}

int ExtractTexture(const std::string& path, int id, const std::string& png, std::ostream& err) {
    std::vector<BYTE> bytes;
    CSkinFile skin;
    if (!ParseSkin(path, &bytes, &skin, err))
        return 1;
    const auto& records = skin.GetRecords();
    // Takes the first record with this id if there are several.
    auto found =
        std::find_if(records.begin(), records.end(), [id](const SkinRecord& r) { return r.id == id; });
    if (found == records.end()) {
        err << path << ": no texture " << id << "\n";
        return 1;
    }
    // Copies the pixels into a picture of its own with the top row first; records of 2 or 3 bytes
    // per pixel come out fully opaque.
    PngImage image = FromSkinPixels(found->pixels, found->width, found->height, found->bytesPerPixel);
    std::string why;
    if (!image.Write(png, &why)) {
        err << why << "\n";
        return 1;
    }
    return 0;
}
