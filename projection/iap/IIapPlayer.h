// The player as the client drives it; the client's do-nothing fallback is this class as it stands (no
// effect, 0 or the first argument; the play state undetermined, 255).
#pragma once

#include "projection/iap/IIapPlayerListener.h"
#include "windows.h"

// Gives each player command, query and request a default body, so an implementation overrides just
// what it supports and a caller can use the plain class in its place. Commands and requests do
// nothing here, while queries return fixed values.
class IIapPlayer {
public:
    // The default GetArtworkFormatId returns this for any argument, so check for it before using
    // the result as a format.
    static constexpr DWORD kNoArtworkFormat = 0xFFFF;
    static constexpr DWORD kPlayStateUnknown = 255;

    virtual ~IIapPlayer() = default;
    virtual void Start() {}
    virtual void PlaySelection(DWORD /*kind*/, DWORD /*record*/) {}
    virtual void Play() {}
    virtual void Pause() {}
    virtual void Stop() {}
    virtual void NextTrack() {}
    virtual void PreviousTrack() {}
    virtual void StartFastForward() {}
    virtual void StartRewind() {}
    virtual void EndFastForwardRewind() {}
    virtual void SetDisplayPosition(DWORD) {}
    virtual DWORD GetPlayState() { return kPlayStateUnknown; }
    // The default discards the state, so GetPlayState still answers 255 afterwards.
    virtual void StorePlayState(DWORD) {}
    virtual DWORD GetPlayPosition() { return 0; }
    virtual DWORD GetTrackIndex() { return 0; }
    virtual BYTE GetShuffle() { return 0; }
    virtual void SetShuffle(BYTE) {}
    virtual BYTE GetRepeat() { return 0; }
    virtual void SetRepeat(BYTE) {}
    virtual DWORD GetArtworkFormatId(DWORD) { return kNoArtworkFormat; }
    // The default writes through neither pointer, so set both values before the call.
    virtual void GetArtworkFormatSize(WORD*, WORD*, DWORD) {}
    virtual void RequestTrackTitle(DWORD) {}
    virtual void RequestTrackArtist(DWORD) {}
    virtual void RequestTrackAlbum(DWORD) {}
    virtual void RequestArtwork(DWORD /*track*/, DWORD /*formatId*/) {}
    virtual void RequestTrackCapabilities(DWORD) {}
    virtual void RequestTrackLyrics(DWORD) {}
    virtual void RequestCurrentTrackIndex() {}
    virtual void RequestPlayStatus() {}
    virtual void RequestNumPlayingTracks() {}
    virtual void SetCurrentPlayingTrack(DWORD) {}
    virtual void SetListener(IIapPlayerListener*) {}
};
