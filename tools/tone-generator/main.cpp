// tone-generator OUT.wav: writes the ring tone.
#include <cstdio>

#include "ToneSynth.h"
#include "WavFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tone-generator OUT.wav\n");
        return 2;
    }
    if (!WavFile::Write(argv[1], ToneSynth::RingPattern(ToneSynth::kRingSampleRate),
                        ToneSynth::kRingSampleRate)) {
        std::fprintf(stderr, "tone-generator: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
