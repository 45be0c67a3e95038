#include "WavHeader.h"

#include <cstring>

namespace velmora {

namespace {

constexpr size_t kRiffHeader = 12;
constexpr size_t kChunkHeader = 8;
constexpr size_t kPcmFormatSize = 16;

uint16_t U16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

uint32_t U32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16) | static_cast<uint32_t>(at[3]) << 24;
}

bool Fits(size_t offset, uint32_t length, size_t size) {
    return offset <= size && length <= size - offset;
}

WavHeader::Error ReadFormat(const uint8_t* at, WAVEFORMATEX* format) {
    format->wFormatTag = U16(at);
    format->nChannels = U16(at + 2);
    format->nSamplesPerSec = U32(at + 4);
    format->nAvgBytesPerSec = U32(at + 8);
    format->nBlockAlign = U16(at + 12);
    format->wBitsPerSample = U16(at + 14);
    format->cbSize = 0;
    if (format->wFormatTag != WAVE_FORMAT_PCM)
        return WavHeader::Error::NotPcm;
    const WORD bits = format->wBitsPerSample;
    if (format->nChannels == 0 || format->nChannels > 8 || format->nSamplesPerSec == 0 ||
        format->nSamplesPerSec > 384000 || (bits != 8 && bits != 16))
        return WavHeader::Error::BadFormat;
    // The block and byte rates follow from the rest; a file that says otherwise is not trusted.
    const auto block = static_cast<WORD>(format->nChannels * bits / 8);
    if (format->nBlockAlign != block || format->nAvgBytesPerSec != format->nSamplesPerSec * block)
        return WavHeader::Error::BadFormat;
    return WavHeader::Error::None;
}

} // namespace

bool WavHeader::IsRiffWave(const uint8_t* bytes, size_t size) {
    return size >= kRiffHeader && std::memcmp(bytes, "RIFF", 4) == 0 &&
           std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

bool WavHeader::FindChunk(const uint8_t* bytes, size_t size, const char id[4], Chunk* chunk) {
    for (size_t at = kRiffHeader; at + kChunkHeader <= size;) {
        const uint32_t length = U32(bytes + at + 4);
        if (std::memcmp(bytes + at, id, 4) == 0) {
            *chunk = Chunk{at + kChunkHeader, length};
            return true;
        }
        if (!Fits(at + kChunkHeader, length, size))
            return false;
        at += kChunkHeader + length + (length & 1);
    }
    return false;
}

WavHeader::Result WavHeader::Parse(const uint8_t* bytes, size_t size) {
    Result result;
    if (!IsRiffWave(bytes, size))
        return result;
    Chunk fmt, data;
    if (!FindChunk(bytes, size, "fmt ", &fmt)) {
        result.error = Error::NoFormat;
        return result;
    }
    if (fmt.size < kPcmFormatSize || !Fits(fmt.offset, fmt.size, size)) {
        result.error = Fits(fmt.offset, fmt.size, size) ? Error::BadFormat : Error::Truncated;
        return result;
    }
    result.error = ReadFormat(bytes + fmt.offset, &result.format);
    if (result.error != Error::None)
        return result;
    if (!FindChunk(bytes, size, "data", &data)) {
        result.error = Error::NoData;
        return result;
    }
    if (!Fits(data.offset, data.size, size)) {
        result.error = Error::Truncated;
        return result;
    }
    result.dataOffset = data.offset;
    result.dataSize = data.size - data.size % result.format.nBlockAlign;
    if (result.dataSize == 0)
        result.error = Error::NoData;
    return result;
}

const char* WavHeader::Describe(Error error) {
    switch (error) {
    case Error::None:
        return "ok";
    case Error::NotRiffWave:
        return "not a RIFF WAVE file";
    case Error::NoFormat:
        return "no format chunk";
    case Error::NotPcm:
        return "not PCM";
    case Error::BadFormat:
        return "a PCM format it cannot play";
    case Error::NoData:
        return "no samples";
    case Error::Truncated:
        return "cut short";
    }
    return "?";
}

} // namespace velmora
