// The platform's sound player behind sndPlaySound: one PCM WAV file at a time on the sound player's
// wave output (a sound card, else the program-clocked null device). Each sound is recorded as lines of
// ROOT/.velmora/sounds.log: "play PATH RATE CHANNELS BITS MS" when it starts, then "end PATH" or
// "stop PATH"; a file it cannot play gives "refused PATH: REASON".
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "wintypes.h"

namespace velmora {

class SoundPlayer {
public:
    static SoundPlayer& Instance();

    // FALSE when the file cannot be played. A new sound ends the one before; without SND_ASYNC it
    // returns once the sound has ended. A null path stops the sound.
    BOOL Play(const WCHAR* unitPath, UINT flags);
    void Stop();
    // No sound is playing.
    bool Idle();

private:
    struct Sound;

    SoundPlayer() = default;
    BOOL Refuse(const std::string& path, const char* reason);
    static void Run(const std::shared_ptr<Sound>& sound);
    static void Record(const std::string& line);

    // Stops the sound and waits for its thread; under m_order.
    void EndCurrent();

    std::mutex m_order; // one Play or Stop at a time
    std::mutex m_lock;  // the fields below
    std::shared_ptr<Sound> m_sound;
    std::thread m_thread;
};

} // namespace velmora
