// What the player reports; the built-in listener (this class as it stands) does nothing.
#pragma once

#include <cstdint>

class IIapPlayerListener {
public:
    virtual ~IIapPlayerListener() = default;
    virtual void onNotifyPlayStatus(uint32_t) {}
    virtual void onNotifyTrackLength(uint32_t) {}
    virtual void onNotifyTrackPosition(uint32_t) {}
    virtual void onNotifyTrackIndex(uint32_t) {}
    // Texts are UTF-8, terminated, valid only during the call.
    virtual void onNotifyTrackTitle(const char*) {}
    virtual void onNotifyTrackArtist(const char*) {}
    virtual void onNotifyTrackAlbum(const char*) {}
    // The artwork record: a packed 17-byte header, then the pixels; valid only during the call.
    virtual void onNotifyArtwork(const void*) {}
    virtual void onNotifyArtworkAvailable(uint32_t) {}
    virtual void onNotifyTrackLyric(const void*) {}
    // The iPod's own values: 0 off, 1 tracks or one, 2 albums or all.
    virtual void onNotifyShuffle(uint32_t) {}
    virtual void onNotifyRepeat(uint32_t) {}
    virtual void onNofityPlayingTrackNum(uint32_t) {}
};
