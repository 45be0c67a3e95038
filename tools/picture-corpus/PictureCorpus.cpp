/*
 * Makes a folder of test pictures from one list. Plan builds the list; Write walks it, makes each
 * entry's folder and picks the maker by path: names under hard/ go to WriteHardCase, three special
 * names have calls of their own, and the rest go to WritePicture, which goes by the extension. The
 * path strings thus tie Plan and Write together, and a name changed in one must be changed in the
 * other. The first failure ends the run and leaves the files already written.
 */
#include "PictureCorpus.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BmpWriter.h"
#include "GifWriter.h"
#include "JpegWriter.h"
#include "QuadrantPicture.h"

namespace {

namespace fs = std::filesystem;

struct Size {
    int width, height;
};
// These lie on both sides of kMaxSide: 2048 is the longest side that counts as decodable, and 2049
// x 16 is over it by one pixel, in width alone.
constexpr Size kSizes[] = {{640, 480}, {1600, 1200}, {2048, 2048}, {2049, 16}, {16, 16}};
const char* const kFormats[] = {"jpg", "png", "bmp", "gif"};
constexpr int kMaxSide = 2048;

std::string SizeName(Size s, const char* format) {
    return "quad-" + std::to_string(s.width) + "x" + std::to_string(s.height) + "." + format;
}

// In lower case: "IMG.JPG" is a JPEG.
std::string Extension(const std::string& path) {
    const size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    // The inner cast matters for bytes above 127: tolower is undefined for negative values other
    // than EOF.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// An empty string still creates the file. A failed open shows in the same test as a failed write,
// since the stream stays failed.
bool WriteBytes(const fs::path& path, const std::string& bytes, std::string* why) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        *why = path.string() + ": cannot be written";
    return static_cast<bool>(file);
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The broken files, each made from a good one or from nothing.
bool WriteHardCase(const fs::path& dir, const std::string& name, std::string* why) {
    // A name that matches no branch below becomes the lying bitmap, so another hard case needs its
    // own branch before that.
    const fs::path path = dir / name;
    if (name == "hard/empty.png")
        return WriteBytes(path, "", why);
    if (name == "hard/text.jpg")
        return WriteBytes(path, "This is a text file, not a picture.\n", why);
    if (name == "hard/truncated.jpg") {
        // The good JPEG is written to the final path, read back, then overwritten with its first
        // half, so no second file is left over.
        if (!PictureCorpus::WritePicture(path.string(), 640, 480, why))
            return false;
        const std::string whole = ReadBytes(path);
        return WriteBytes(path, whole.substr(0, whole.size() / 2), why);
    }
    // A bitmap that claims 60000 x 60000 pixels and a pixel offset past its end.
    std::vector<uint8_t> bmp = BmpWriter::Encode(QuadrantPicture(16, 16), BmpWriter::Kind::BottomUp24);
    // Pairs of a byte offset in Encode's header and the value to put there: 10 is the pixel
    // offset, 18 the width, 22 the height, 34 the image size. Values go in low byte first, so
    // 60000 (0xEA60) at 18 becomes 60 EA 00 00.
    const uint32_t lies[] = {10, 0x7FFFFFF0u, 18, 60000u, 22, 60000u, 34, 0xFFFFFF00u};
    for (size_t i = 0; i < std::size(lies); i += 2)
        for (int b = 0; b < 4; ++b)
            bmp[lies[i] + b] = static_cast<uint8_t>(lies[i + 1] >> (8 * b));
    return WriteBytes(path, std::string(bmp.begin(), bmp.end()), why);
}

bool IsHardCase(const std::string& path) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return path.rfind("hard/", 0) == 0;
}

} // namespace

std::vector<PictureEntry> PictureCorpus::Plan(bool bBig) {
    std::vector<PictureEntry> plan;
    for (Size s : kSizes)
        for (const char* format : kFormats)
            plan.push_back(
                {SizeName(s, format), s.width, s.height, s.width <= kMaxSide && s.height <= kMaxSide});
    // Write draws these three at 64 x 48 by its own constants and does not read the entry's size,
    // so the two must be kept alike.
    plan.push_back({"special/one-bit.bmp", 64, 48, true});
    plan.push_back({"special/top-down.bmp", 64, 48, true});
    plan.push_back({"special/animated.gif", 64, 48, true});
    plan.push_back({"hard/truncated.jpg", 640, 480, false});
    plan.push_back({"hard/empty.png", 0, 0, false});
    plan.push_back({"hard/text.jpg", 0, 0, false});
    plan.push_back({"hard/lying-header.bmp", 16, 16, false});
    plan.push_back({"unicode/фото.png", 16, 16, true});
    plan.push_back({"unicode/写真 Ünï.jpg", 16, 16, true});
    if (bBig) {
        char name[32];
        // Four digits keep the names in order when sorted as text: big/p0000.png to big/p2999.png.
        for (int i = 0; i < kBigFolderPictures; ++i) {
            std::snprintf(name, sizeof name, "big/p%04d.png", i);
            plan.push_back({name, 16, 16, true});
        }
        std::string deep = "deep";
        // Grows to deep/1/2 and on to 60, with a picture only in the last folder.
        for (int i = 1; i <= kNestedFolders; ++i)
            deep += "/" + std::to_string(i);
        plan.push_back({deep + "/bottom.png", 16, 16, true});
    }
    return plan;
}

bool PictureCorpus::WritePicture(const std::string& path, int width, int height, std::string* why) {
    const PngImage image = QuadrantPicture(width, height);
    const std::string ext = Extension(path);
    if (ext == "jpg")
        return WriteJpeg(image, path, 92, why);
    if (ext == "png")
        return image.Write(path, why);
    if (ext == "bmp")
        return BmpWriter::Write(image, BmpWriter::Kind::BottomUp24, path, why);
    if (ext == "gif")
        return GifWriter::Write({image}, path, why);
    *why = path + ": no format of that name";
    return false;
}

bool PictureCorpus::Write(const std::string& dir, bool bBig, bool bLink, std::string* why) {
    for (const PictureEntry& entry : Plan(bBig)) {
        // The plan's names are UTF-8; u8path says so, where the plain constructor would take them
        // in the platform's own narrow encoding.
        const fs::path path = fs::path(dir) / fs::u8path(entry.path);
        std::error_code error;
        // The error is not looked at here: without its folder the file itself cannot be opened.
        fs::create_directories(path.parent_path(), error);
        bool ok = true;
        if (IsHardCase(entry.path))
            ok = WriteHardCase(dir, entry.path, why);
        else if (entry.path == "special/one-bit.bmp")
            ok = BmpWriter::Write(QuadrantPicture(64, 48), BmpWriter::Kind::OneBit, path.string(), why);
        else if (entry.path == "special/top-down.bmp")
            ok = BmpWriter::Write(QuadrantPicture(64, 48), BmpWriter::Kind::TopDown24, path.string(), why);
        else if (entry.path == "special/animated.gif") {
            PngImage second = QuadrantPicture(64, 48);
            // Swapping red and blue changes the colours but not the shapes: 220, 30, 30 becomes
            // 30, 30, 220. White stays the same, so both frames together hold nine colours, well
            // within one palette.
            for (size_t i = 0; i < second.rgba.size(); i += 4)
                std::swap(second.rgba[i], second.rgba[i + 2]);
            ok = GifWriter::Write({QuadrantPicture(64, 48), second}, path.string(), why);
        } else
            ok = WritePicture(path.string(), entry.width, entry.height, why);
        if (!ok)
            return false;
    }
    // The link lies in deep/1, a folder that only the big plan makes, so bLink alone does nothing.
    if (bLink && bBig) {
        // A corpus written before keeps its link: write it again over the old one.
        std::error_code error;
        const fs::path link = fs::path(dir) / "deep/1/up";
        // Whatever remove reports is overwritten by the next call, so only a link that cannot be
        // made counts as a failure.
        fs::remove(link, error);
        // The target is read from the link's own folder, so deep/1/up leads to deep, and a walk
        // that follows links can go round without end: deep/1/up/1/up.
        fs::create_directory_symlink("..", link, error);
        if (error) {
            *why = "deep/1/up: " + error.message();
            return false;
        }
    }
    return true;
}
