// Writes the corpus's files into one folder: tones encoded by GStreamer, MP3 bodies behind tags of our
// own, copies, raw bytes and links.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GstWriter.h"

namespace mediacorpus {

class CorpusMaker {
public:
    explicit CorpusMaker(std::string folder) : m_folder(std::move(folder)) {}

    // The host path of a corpus path, its folders made.
    std::string Host(const std::string& path) const;

    // A stereo tone of hz for ms, as the head of a description ("... ! audioconvert").
    static std::string Tone(int hz, int ms, int rate = 44100);
    // Runs description into path ("... ! filesink location=PATH" is added).
    bool Encode(const std::string& path, const std::string& description, const GstWriter::Extras& extras);
    bool Encode(const std::string& path, const std::string& description) {
        return Encode(path, description, GstWriter::Extras());
    }
    // An MP3 stream of a tone, without tags.
    std::vector<uint8_t> Mp3Body(int hz, int ms);
    // An 8 x 8 picture made by the encoder ("pngenc", "jpegenc").
    std::vector<uint8_t> Picture(const char* encoder);
    bool Bytes(const std::string& path, const std::vector<uint8_t>& bytes);
    // A symbolic link at path to target (as written, relative to the link's folder).
    bool Link(const std::string& path, const std::string& target);

    // UTF-8 text in an 8-bit code page ("GBK", "GB2312", "CP1251"); empty when it cannot be.
    static std::string Encoded(const std::string& utf8, const char* codepage);

private:
    std::string m_folder;
};

} // namespace mediacorpus
