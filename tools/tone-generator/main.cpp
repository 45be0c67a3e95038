// tone-generator OUT.wav [ring|guidance|prompt-ducking|prompt-no-ducking]: writes the ring tone (the
// default) or one of the guidance-voice test's sounds.
#include <cstdio>
#include <cstring>

#include "ToneSynth.h"
#include "WavFile.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr,
                     "usage: tone-generator OUT.wav [ring|guidance|prompt-ducking|prompt-no-ducking]\n");
        // Status 2 is for wrong arguments, 1 for a file that could not be written.
        return 2;
    }
    // One rate goes to both the synthesis and the file's header; were they to differ, the tones
    // would play at the wrong pitch and length.
    const int rate = ToneSynth::kRingSampleRate;
    const char* kind = argc == 3 ? argv[2] : "ring";
    std::vector<int16_t> samples;
    if (std::strcmp(kind, "ring") == 0) {
        samples = ToneSynth::RingPattern(rate);
    } else if (std::strcmp(kind, "guidance") == 0) {
        samples = ToneSynth::GuidanceVoice(rate);
    } else if (std::strcmp(kind, "prompt-ducking") == 0) {
        samples = ToneSynth::PromptDucking(rate);
    } else if (std::strcmp(kind, "prompt-no-ducking") == 0) {
        samples = ToneSynth::PromptNoDucking(rate);
    } else {
        // An unknown name ends the run before the output is opened, so an existing file is kept.
        std::fprintf(stderr, "tone-generator: no sound named %s\n", kind);
        return 2;
    }
    if (!WavFile::Write(argv[1], samples, rate)) {
        std::fprintf(stderr, "tone-generator: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
