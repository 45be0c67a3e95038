// Media files made with GStreamer's own encoders: a gst-launch description run to its end, optionally
// fed with solid-colour video frames of our own, and which installed package holds each element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mediacorpus {

class GstWriter {
public:
    // Solid-colour RGB frames for an appsrc named "frames" in the description: each colour (0xRRGGBB)
    // for one second at fps frames a second.
    struct Frames {
        int width = 0, height = 0, fps = 5;
        std::vector<uint32_t> colours;
    };

    // What a run puts in besides its description: frames for "frames", and tags given to every element
    // that takes them (the encoders and muxers that write tags).
    struct Extras {
        const Frames* frames = nullptr;
        std::string title, artist, album;
    };

    // Runs a description (ending in a file sink) to its end; false when it cannot be made or fails.
    static bool Run(const std::string& description, const Extras& extras);
    static bool Run(const std::string& description) { return Run(description, Extras()); }
    // Those of the elements that are not installed.
    static std::vector<std::string> Missing(const std::vector<std::string>& elements);
    // The Debian package that brings an element ("" when not known here).
    static std::string PackageOf(const std::string& element);
};

} // namespace mediacorpus
