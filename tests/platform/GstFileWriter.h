// Media files made for a test by GStreamer's own encoders, and ID3 tags by hand.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmora::test {

// Runs a gst-launch description (ending in a file sink) to its end; false when it cannot be made (an
// encoder not installed) or fails.
inline bool GstWrite(const std::string& description) {
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (error) {
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, GST_CLOCK_TIME_NONE, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An ID3v2.3 tag built frame by frame.
class Id3v23 {
public:
    // A text frame; encoding 0 takes the bytes as they are (8-bit), 1 is UTF-16 with its mark.
    Id3v23& Text(const char* id, uint8_t encoding, const std::string& bytes) {
        std::vector<uint8_t> body{encoding};
        body.insert(body.end(), bytes.begin(), bytes.end());
        return Frame(id, body);
    }
    Id3v23& Picture(const std::vector<uint8_t>& data) {
        std::string mime = "image/png";
        std::vector<uint8_t> body{0};
        body.insert(body.end(), mime.begin(), mime.end());
        body.insert(body.end(), {0, 3, 0}); // no terminator's end, front cover, empty description
        body.insert(body.end(), data.begin(), data.end());
        return Frame("APIC", body);
    }
    // Header and frames; sizeOverride, when given, is the size the header claims.
    std::vector<uint8_t> Bytes(long sizeOverride = -1) const {
        uint32_t size =
            sizeOverride >= 0 ? static_cast<uint32_t>(sizeOverride) : static_cast<uint32_t>(m_frames.size());
        std::vector<uint8_t> tag{'I', 'D', '3', 3, 0, 0};
        for (int shift : {21, 14, 7, 0})
            tag.push_back(static_cast<uint8_t>((size >> shift) & 0x7F));
        tag.insert(tag.end(), m_frames.begin(), m_frames.end());
        return tag;
    }

private:
    Id3v23& Frame(const char* id, const std::vector<uint8_t>& body) {
        m_frames.insert(m_frames.end(), id, id + 4);
        auto size = static_cast<uint32_t>(body.size());
        for (int shift : {24, 16, 8, 0})
            m_frames.push_back(static_cast<uint8_t>(size >> shift));
        m_frames.insert(m_frames.end(), {0, 0});
        m_frames.insert(m_frames.end(), body.begin(), body.end());
        return *this;
    }
    std::vector<uint8_t> m_frames;
};

// A 128-byte ID3v1 trailer with a title and an album.
inline std::vector<uint8_t> Id3v1(const std::string& title, const std::string& album) {
    std::vector<uint8_t> tag(128, 0);
    tag[0] = 'T', tag[1] = 'A', tag[2] = 'G';
    std::copy_n(title.begin(), std::min<size_t>(title.size(), 30), tag.begin() + 3);
    std::copy_n(album.begin(), std::min<size_t>(album.size(), 30), tag.begin() + 63);
    tag[127] = 255;
    return tag;
}

} // namespace velmora::test
