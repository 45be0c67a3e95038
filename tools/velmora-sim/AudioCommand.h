// velmora-sim ROOT audio: the audio state of a running shell (source, volumes, mutes, mixer,
// hands-free, work mode, power). It posts the registered message "VELMORA_AUDIO_STATE" with a token
// to the shell's top-level window and prints what the shell then publishes under that token.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class AudioCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    // Exit codes: 0 done, 2 usage or no shell answering.
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);

    // How long the shell has to answer.
    static constexpr int kAnswerMs = 10000;
};
