// What a file holds, by GStreamer's discoverer: its streams' fields as the media info serves them.
#pragma once

#include <gst/pbutils/pbutils.h>

#include <optional>
#include <vector>

#include "MediaFields.h"

namespace velmora {

class MediaDiscovery {
public:
    using Fields = std::vector<MediaFields::Field>;
    // One list a stream kind; none when the file has no such stream.
    struct Streams {
        Fields file;
        std::optional<Fields> audio;
        std::optional<Fields> video;
        std::optional<Fields> tag;
    };

    // The open file fd, within timeoutMs; false when nothing in it plays (or the time ran out).
    static bool Run(int fd, unsigned timeoutMs, Streams* streams);
    // An installed decoder takes these caps.
    static bool HasDecoder(const GstCaps* caps);

private:
    static Fields AudioFields(GstDiscovererAudioInfo* audio);
    static Fields VideoFields(GstDiscovererVideoInfo* video);
    // The tag: the leading ID3v2 alone for an ID3 file, else what the streams carry.
    static std::optional<Fields> TagOf(int fd, GstDiscovererInfo* info);
};

} // namespace velmora
