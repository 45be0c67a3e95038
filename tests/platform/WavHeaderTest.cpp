// The WAV header reader: the PCM format and the samples' place of good files, and why a file is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WavHeader.h"

using velmora::WavHeader;
using Error = WavHeader::Error;

namespace {

// Puts the low byte first, as RIFF numbers lie: 8000 is 0x1F40 and becomes the bytes 40 1F. Bits
// above the sixteenth are dropped.
std::string U16(unsigned v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}

std::string U32(unsigned v) {
    return U16(v & 0xFFFF) + U16(v >> 16);
}

// With declared left at ~0u the size field holds the payload's real length, and an odd payload
// gets a zero byte that the size leaves out: "odd" gives 4 + 4 + 3 + 1 = 12 bytes. A size passed
// in is written as it is and nothing is padded, so a chunk can claim more than it holds.
std::string Chunk(const std::string& id, const std::string& payload, unsigned declared = ~0u) {
    std::string c = id + U32(declared == ~0u ? static_cast<unsigned>(payload.size()) : declared) + payload;
    return payload.size() % 2 && declared == ~0u ? c + '\0' : c;
}

// blockDelta moves the block align away from channels * bits / 8, and the byte rate is worked out
// from the moved value. Two 16-bit channels with a delta of 2 therefore say 6 where 4 belongs.
std::string Fmt(unsigned tag, unsigned channels, unsigned rate, unsigned bits, int blockDelta = 0) {
    const unsigned block = channels * bits / 8 + blockDelta;
    return Chunk("fmt ", U16(tag) + U16(channels) + U32(rate) + U32(rate * block) + U16(block) + U16(bits));
}

std::string Riff(const std::string& chunks) {
    // The RIFF size counts what follows it, so the four letters of WAVE are added to the chunks.
    return "RIFF" + U32(static_cast<unsigned>(chunks.size() + 4)) + "WAVE" + chunks;
}

WavHeader::Result Parse(const std::string& file) {
    return WavHeader::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

} // namespace

TEST(WavHeader, GivesTheFormatAndTheWholeFramesOfTheData) {
    // A chunk of odd length before the format, padded to an even offset.
    const std::string file = Riff(Chunk("LIST", "odd") + Fmt(1, 2, 8000, 8) + Chunk("data", "abcde"));
    WavHeader::Result r = Parse(file);
    ASSERT_EQ(r.error, Error::None);
    EXPECT_EQ(r.format.nChannels, 2);
    EXPECT_EQ(r.format.nSamplesPerSec, 8000u);
    EXPECT_EQ(r.format.wBitsPerSample, 8);
    EXPECT_EQ(r.format.nBlockAlign, 2);
    // A frame of two 8-bit channels takes 2 bytes, so the five bytes "abcde" hold two whole frames
    // and dataSize is 4.
    EXPECT_EQ(file.substr(r.dataOffset, r.dataSize), "abcd") << "the half frame is left out";

    WavHeader::Result mono = Parse(Riff(Fmt(1, 1, 16000, 16) + Chunk("data", "wxyz")));
    ASSERT_EQ(mono.error, Error::None);
    // 16000 frames a second of one 16-bit sample each.
    EXPECT_EQ(mono.format.nAvgBytesPerSec, 32000u);
    EXPECT_EQ(mono.dataSize, 4u);
}

TEST(WavHeader, RefusesWhatItCannotPlay) {
    const std::string pcm = Fmt(1, 1, 16000, 16);
    const std::string data = Chunk("data", "wxyz");
    // What is cut decides the error. The format that declares 16 bytes has 8 behind it, and the
    // file cut at 30 bytes keeps 12 of RIFF header, 8 of chunk header and 10 of the 16 format
    // bytes; both are Truncated. A format chunk that is complete but only 14 bytes long is
    // BadFormat.
    const struct {
        const char* what;
        std::string file;
        Error error;
    } cases[] = {
        {"empty", "", Error::NotRiffWave},
        {"not RIFF", "RIFX" + U32(4) + "WAVE" + pcm + data, Error::NotRiffWave},
        {"not WAVE", "RIFF" + U32(4) + "AVI " + pcm + data, Error::NotRiffWave},
        {"no format", Riff(data), Error::NoFormat},
        {"short format", Riff(Chunk("fmt ", std::string(14, '\1')) + data), Error::BadFormat},
        {"float", Riff(Fmt(3, 1, 16000, 32) + data), Error::NotPcm},
        {"extensible", Riff(Fmt(0xFFFE, 2, 48000, 16) + data), Error::NotPcm},
        {"no channels", Riff(Fmt(1, 0, 16000, 16) + data), Error::BadFormat},
        {"no rate", Riff(Fmt(1, 1, 0, 16) + data), Error::BadFormat},
        {"24 bits", Riff(Fmt(1, 1, 16000, 24) + data), Error::BadFormat},
        {"block align wrong", Riff(Fmt(1, 2, 16000, 16, 2) + data), Error::BadFormat},
        {"no data", Riff(pcm), Error::NoData},
        {"empty data", Riff(pcm + Chunk("data", "")), Error::NoData},
        {"less than a frame", Riff(pcm + Chunk("data", "w")), Error::NoData},
        {"data cut short", Riff(pcm + Chunk("data", "wxyz", 4000)), Error::Truncated},
        {"format cut short", Riff(Chunk("fmt ", std::string(8, '\1'), 16)), Error::Truncated},
        {"header cut inside the format", Riff(pcm).substr(0, 30), Error::Truncated},
        // A chunk that claims more than the file before the format: the walk cannot go on.
        {"chunk past the end", Riff(Chunk("LIST", "xx", 0xFFFFFFF0) + pcm + data), Error::NoFormat},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.file).error, c.error) << c.what;
}
