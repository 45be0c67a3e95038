// The audio sink element a player's playbin renders into, made from the sink choice.
#pragma once

#include <gst/gst.h>

#include "AudioSinkChoice.h"

namespace velmora {

class MediaAudioSink {
public:
    // A floating element for playbin's "audio-sink", or null when the choice cannot be made (the
    // reason is logged).
    static GstElement* Make(const AudioSinkChoice& choice);
    // An ALSA playback device node exists (/dev/snd/pcmC*D*p).
    static bool HasAlsaPlayback();

private:
    static GstElement* MakeNull(bool paced);
    static GstElement* MakeWavFile(const std::string& path);
};

} // namespace velmora
