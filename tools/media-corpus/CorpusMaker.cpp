/*
 * Turns corpus paths into host paths and puts files there, either through a GStreamer pipeline or
 * as bytes already in memory. Encode is the base for the sound and picture helpers: these encode
 * into a scratch file in the corpus folder, read it back and remove it, handing over bytes for the
 * caller to assemble. Failure comes back as false or as an empty result.
 */
#include "CorpusMaker.h"

#include <glib.h>

#include <filesystem>

#include "ByteFile.h"
#include "HeaderPatch.h"

namespace mediacorpus {

// An error in making the folders is dropped here and shows up when the file itself is opened.
std::string CorpusMaker::Host(const std::string& path) const {
    std::filesystem::path host = std::filesystem::path(m_folder) / path;
    std::error_code ec;
    std::filesystem::create_directories(host.parent_path(), ec);
    return host.string();
}

// For 1000 ms at 44100 Hz this gives 10 buffers of 4410 samples. A length such as 1050 would lose
// its last 50 ms in the division.
std::string CorpusMaker::Tone(int hz, int ms, int rate) {
    // 100 ms buffers: every length here is a multiple of them. Stereo: the WMA encoder crashes on mono.
    return "audiotestsrc wave=sine volume=0.5 freq=" + std::to_string(hz) +
           " samplesperbuffer=" + std::to_string(rate / 10) + " num-buffers=" + std::to_string(ms / 100) +
           " ! audio/x-raw,rate=" + std::to_string(rate) + ",channels=2 ! audioconvert";
}

bool CorpusMaker::Encode(const std::string& path, const std::string& description,
                         const GstWriter::Extras& extras) {
    if (!GstWriter::Run(description + " ! filesink location=\"" + Host(path) + "\"", extras))
        return false;
    // The same bytes on every run: the times of writing out.
    std::string extension = std::filesystem::path(path).extension().string();
    // These containers store times in their headers, so they are patched after the pipeline ends;
    // other files are finished already.
    if (extension != ".m4a" && extension != ".mp4" && extension != ".wma")
        return true;
    std::vector<uint8_t> bytes = ByteFile::Read(Host(path));
    if (extension == ".wma")
        HeaderPatch::ClearAsfTimes(&bytes);
    else
        HeaderPatch::ClearMp4Times(&bytes);
    return ByteFile::Write(Host(path), bytes);
}

std::vector<uint8_t> CorpusMaker::Mp3Body(int hz, int ms) {
    // The name is the same for each call, so two bodies must not be made at once in one folder.
    const std::string scratch = ".scratch.mp3";
    if (!Encode(scratch, Tone(hz, ms) + " ! lamemp3enc target=bitrate cbr=true bitrate=64"))
        return {};
    std::vector<uint8_t> bytes = ByteFile::Read(Host(scratch));
    std::filesystem::remove(Host(scratch));
    return bytes;
}

std::vector<uint8_t> CorpusMaker::Picture(const char* encoder) {
    const std::string scratch = ".scratch.picture";
    if (!Encode(scratch,
                std::string("videotestsrc num-buffers=1 ! video/x-raw,width=8,height=8 ! videoconvert ! ") +
                    encoder))
        return {};
    std::vector<uint8_t> bytes = ByteFile::Read(Host(scratch));
    std::filesystem::remove(Host(scratch));
    return bytes;
}

bool CorpusMaker::Bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return ByteFile::Write(Host(path), bytes);
}

bool CorpusMaker::Link(const std::string& path, const std::string& target) {
    std::error_code ec;
    std::string host = Host(path);
    // A link cannot be created over an existing name, so a rerun removes the old one first. The
    // creation then overwrites ec, and its outcome alone decides the result.
    std::filesystem::remove(host, ec);
    std::filesystem::create_directory_symlink(target, host, ec);
    return !ec;
}

std::string CorpusMaker::Encoded(const std::string& utf8, const char* codepage) {
    gsize written = 0;
    gchar* bytes = g_convert(utf8.data(), static_cast<gssize>(utf8.size()), codepage, "UTF-8", nullptr,
                             &written, nullptr);
    // One character that the code page lacks makes the whole conversion fail, and the caller gets
    // an empty text.
    if (!bytes)
        return {};
    std::string text(bytes, written);
    g_free(bytes);
    return text;
}

} // namespace mediacorpus
