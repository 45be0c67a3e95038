// Turns the player's reports into WM_MSG_IPOD_EVENT messages sent to the UI window (the receive thread
// waits meanwhile, so texts and the artwork record are valid only while one is handled). Shuffle comes
// with by-track and by-album swapped (the controller's 2 is by track); values the controller has no
// mode for send nothing.
#pragma once

#include "projection/iap/IIapPlayerListener.h"
#include "windows.h"

class IapPlayerListener : public IIapPlayerListener {
public:
    enum SubCode : WPARAM {
        kPlayStatus = 3,
        kTrackAlbum = 4,
        kTrackArtist = 5,
        kArtwork = 6,
        kTrackTitle = 7,
        kTrackIndex = 9,
        kTrackLength = 10,
        kRepeat = 11,
        kShuffle = 12,
        kTrackPosition = 13,
        kArtworkAvailable = 14,
        kPlayingTrackNum = 26,
    };

    explicit IapPlayerListener(HWND window) : m_window(window) {}

    void onNotifyPlayStatus(uint32_t state) override;
    void onNotifyTrackLength(uint32_t seconds) override;
    void onNotifyTrackPosition(uint32_t seconds) override;
    void onNotifyTrackIndex(uint32_t index) override;
    void onNotifyTrackTitle(const char* title) override;
    void onNotifyTrackArtist(const char* artist) override;
    void onNotifyTrackAlbum(const char* album) override;
    void onNotifyArtwork(const void* record) override;
    void onNotifyArtworkAvailable(uint32_t available) override;
    void onNotifyTrackLyric(const void* lyric) override;
    void onNotifyShuffle(uint32_t mode) override;
    void onNotifyRepeat(uint32_t mode) override;
    void onNofityPlayingTrackNum(uint32_t count) override;

private:
    void Send(WPARAM subCode, LPARAM value);

    HWND m_window;
};
