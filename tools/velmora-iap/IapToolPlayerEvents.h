// The player's reports as velmora-iap prints them: each becomes a line "SUBCODE VALUE" (the controller's
// sub-codes; texts as they came, the artwork as its size, lyrics as "lyrics BYTES TEXT"), posted to the
// tool's window so that it is printed, and waited for, on the tool's own thread.
#pragma once

#include <string>

#include "projection/iap/IIapPlayerListener.h"
#include "windows.h"

class IapToolPlayerEvents : public IIapPlayerListener {
public:
    // The message that carries a line (lParam: a std::string the window's procedure deletes).
    static constexpr UINT kLineMessage = WM_APP + 0x1A;
    // The lyrics have no sub-code of the controller's: "wait lyrics" waits for this one.
    static constexpr int kLyrics = 1000;

    // Posts the line to the window, to be printed and waited for under the key.
    static void PostLine(HWND window, int key, const std::string& line);

    explicit IapToolPlayerEvents(HWND window) : m_window(window) {}

    void onNotifyPlayStatus(uint32_t v) override { Post(3, std::to_string(v)); }
    void onNotifyTrackLength(uint32_t v) override { Post(10, std::to_string(v)); }
    void onNotifyTrackPosition(uint32_t v) override { Post(13, std::to_string(v)); }
    void onNotifyTrackIndex(uint32_t v) override { Post(9, std::to_string(v)); }
    void onNotifyTrackTitle(const char* t) override { Post(7, t); }
    void onNotifyTrackArtist(const char* t) override { Post(5, t); }
    void onNotifyTrackAlbum(const char* t) override { Post(4, t); }
    void onNotifyArtwork(const void* record) override;
    void onNotifyArtworkAvailable(uint32_t v) override { Post(14, std::to_string(v)); }
    void onNotifyTrackLyric(const void* record) override;
    void onNotifyShuffle(uint32_t v) override { Post(12, std::to_string(v)); }
    void onNotifyRepeat(uint32_t v) override { Post(11, std::to_string(v)); }
    void onNofityPlayingTrackNum(uint32_t v) override { Post(26, std::to_string(v)); }

private:
    void Post(int subCode, const std::string& value);

    HWND m_window;
};
