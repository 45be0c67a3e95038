// Feeds arbitrary bytes to the sound player's WAV header reader and to the lenient sample reader of the
// wave inputs. Besides memory faults it traps when a file taken as playable has samples outside it, a
// part of a frame, or a format whose rates do not follow from its fields.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "velmora/WaveDevices.h"
#include "WavHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const velmora::WavHeader::Result r = velmora::WavHeader::Parse(data, size);
    const std::vector<BYTE> samples = velmora::WaveFile::Samples(std::vector<BYTE>(data, data + size));
    if (r.error != velmora::WavHeader::Error::None)
        return 0;
    const WAVEFORMATEX& f = r.format;
    if (r.dataOffset > size || r.dataSize > size - r.dataOffset || r.dataSize == 0)
        __builtin_trap();
    if (f.nBlockAlign == 0 || r.dataSize % f.nBlockAlign != 0 ||
        f.nAvgBytesPerSec != f.nSamplesPerSec * f.nBlockAlign)
        __builtin_trap();
    // The lenient reader finds the same data chunk.
    if (samples.size() < r.dataSize)
        __builtin_trap();
    return 0;
}
