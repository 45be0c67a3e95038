/*
 * Each report becomes one sub-code with its value or pointer in LPARAM, and all of them go through
 * Send. Shuffle and repeat are filtered first, and the lyric goes no further than the log.
 */
#include "projection/iap/IapPlayerListener.h"

#include "shell/UIWndProcMessages.h"

// SendMessage returns only after the window has handled the message. Posting instead would let the
// caller's text or artwork pointer expire before it is read.
void IapPlayerListener::Send(WPARAM subCode, LPARAM value) {
    SendMessage(m_window, WM_MSG_IPOD_EVENT, subCode, value);
}

void IapPlayerListener::onNotifyPlayStatus(uint32_t state) {
    Send(kPlayStatus, static_cast<LPARAM>(state));
}

void IapPlayerListener::onNotifyTrackLength(uint32_t seconds) {
    Send(kTrackLength, static_cast<LPARAM>(seconds));
}

void IapPlayerListener::onNotifyTrackPosition(uint32_t seconds) {
    Send(kTrackPosition, static_cast<LPARAM>(seconds));
}

void IapPlayerListener::onNotifyTrackIndex(uint32_t index) {
    Send(kTrackIndex, static_cast<LPARAM>(index));
}

void IapPlayerListener::onNotifyTrackTitle(const char* title) {
    Send(kTrackTitle, reinterpret_cast<LPARAM>(title));
}

void IapPlayerListener::onNotifyTrackArtist(const char* artist) {
    Send(kTrackArtist, reinterpret_cast<LPARAM>(artist));
}

void IapPlayerListener::onNotifyTrackAlbum(const char* album) {
    Send(kTrackAlbum, reinterpret_cast<LPARAM>(album));
}

void IapPlayerListener::onNotifyArtwork(const void* record) {
    Send(kArtwork, reinterpret_cast<LPARAM>(record));
}

void IapPlayerListener::onNotifyArtworkAvailable(uint32_t available) {
    Send(kArtworkAvailable, static_cast<LPARAM>(available));
}

void IapPlayerListener::onNotifyTrackLyric(const void*) {
    RETAILMSG(1, (u"###<%s>###\r\n", u"IapPlayerListener::onNotifyTrackLyric"));
}

void IapPlayerListener::onNotifyShuffle(uint32_t mode) {
    // The iPod's 1 is by track, which the controller calls 2, and the other way round.
    static constexpr LPARAM kController[] = {0, 2, 1};
    // Keeps the index inside the three-entry table: 1 sends 2, 2 sends 1, and 3 or more sends
    // nothing.
    if (mode < 3)
        Send(kShuffle, kController[mode]);
}

void IapPlayerListener::onNotifyRepeat(uint32_t mode) {
    // Repeat needs no table, since 0, 1 and 2 pass unchanged; a larger value is dropped.
    if (mode < 3)
        Send(kRepeat, static_cast<LPARAM>(mode));
}

void IapPlayerListener::onNofityPlayingTrackNum(uint32_t count) {
    RETAILMSG(1, (u"###<%s> trackNum=%d\r\n", u"IapPlayerListener::onNofityPlayingTrackNum",
                  static_cast<int>(count)));
    // Unlike the lyric, the count is both logged and sent.
    Send(kPlayingTrackNum, static_cast<LPARAM>(count));
}
