// The controller's browse and play calls, each to the lingo object or its do-nothing stand-in.
#include "projection/iap/CIapClient.h"

void CIapClient::BrowserStart() {
    Browser().Start();
}

// CIapBrowser uses the index alone and ignores second.
void CIapClient::BrowserSelect(DWORD index, DWORD second) {
    Browser().Select(index, second);
}

void CIapClient::BrowserBack() {
    Browser().Back();
}

// The listener gets the root's item count before this call returns.
void CIapClient::BrowserGoRoot() {
    Browser().GoRoot();
}

// At the root and in the category list the items are reported before this returns. Deeper down
// they arrive later on the receive thread, page by page.
void CIapClient::BrowserGetRecords(DWORD first, DWORD count) {
    Browser().GetRecords(first, count);
}

BOOL CIapClient::BrowserIsLeaf() {
    return Browser().IsLeaf() ? 1 : 0;
}

BOOL CIapClient::BrowserIsTrack() {
    return Browser().IsTrack() ? 1 : 0;
}

// 0 at the root, 1 for audio, 2 for video.
BYTE CIapClient::BrowserGetHierarchy() {
    return Browser().GetHierarchy();
}

void CIapClient::PlayerStart() {
    Player().Start();
}

void CIapClient::PlaySelection(DWORD kind, DWORD record) {
    Player().PlaySelection(kind, record);
}

void CIapClient::Play() {
    Player().Play();
}

void CIapClient::Pause() {
    Player().Pause();
}

void CIapClient::NextTrack() {
    Player().NextTrack();
}

void CIapClient::PreviousTrack() {
    Player().PreviousTrack();
}

void CIapClient::StartFastForward() {
    Player().StartFastForward();
}

void CIapClient::StartRewind() {
    Player().StartRewind();
}

void CIapClient::EndFastForwardRewind() {
    Player().EndFastForwardRewind();
}

// Returns the state directly, unlike the request calls around it.
DWORD CIapClient::GetPlayState() {
    return Player().GetPlayState();
}

// Only asks for the index; nothing is returned here.
void CIapClient::GetCurrentTrackIndex() {
    Player().RequestCurrentTrackIndex();
}

void CIapClient::SetShuffle(BYTE mode) {
    Player().SetShuffle(mode);
}

void CIapClient::SetRepeat(BYTE mode) {
    Player().SetRepeat(mode);
}

void CIapClient::RequestTitle(DWORD track) {
    Player().RequestTrackTitle(track);
}

void CIapClient::RequestArtist(DWORD track) {
    Player().RequestTrackArtist(track);
}

void CIapClient::RequestAlbum(DWORD track) {
    Player().RequestTrackAlbum(track);
}

void CIapClient::RequestArtwork(DWORD track) {
    DWORD format = Player().GetArtworkFormatId(0);
    // Without a known format there is no id to ask with, so the request is dropped silently and
    // the caller has to repeat it later.
    if (format != IIapPlayer::kNoArtworkFormat)
        Player().RequestArtwork(track, format);
}

void CIapClient::GetPlayStatus() {
    Player().RequestPlayStatus();
}

void CIapClient::GetNumPlayingTracks() {
    Player().RequestNumPlayingTracks();
}

void CIapClient::RequestLyrics(DWORD track) {
    Player().RequestTrackLyrics(track);
}
