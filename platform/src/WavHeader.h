// The header of a RIFF WAVE file: its PCM format and where its samples lie. A pure reader of bytes;
// a file it refuses is one the sound player cannot play.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mmsystem.h"

namespace velmora {

class WavHeader {
public:
    enum class Error { None, NotRiffWave, NoFormat, NotPcm, BadFormat, NoData, Truncated };

    struct Result {
        Error error = Error::NotRiffWave;
        WAVEFORMATEX format = {};
        size_t dataOffset = 0;
        size_t dataSize = 0; // whole sample frames only
    };

    // A chunk of the file: its payload's offset and the size its header declares, which may run past
    // the end of a cut file.
    struct Chunk {
        size_t offset = 0;
        uint32_t size = 0;
    };

    static Result Parse(const uint8_t* bytes, size_t size);
    static const char* Describe(Error error);

    static bool IsRiffWave(const uint8_t* bytes, size_t size);
    // The first chunk named id; the walk stops at a chunk that runs past the end, unless it is the one.
    static bool FindChunk(const uint8_t* bytes, size_t size, const char id[4], Chunk* chunk);
};

} // namespace velmora
