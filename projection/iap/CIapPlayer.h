// Playback on the iPod: play control and track information over the Extended Interface, the play state
// the iPod reports (play-status notifications, shuffle and repeat, Display Remote events), artwork and
// lyrics, and the Digital Audio lingo's sample rates, which go on to the USB audio bridge. The calls run
// on the GUI thread, the handlers on the receive thread; each handler reads only inside the body and
// drops a body too short for what it reads.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "projection/iap/CIapArtwork.h"
#include "projection/iap/CIapHandlerRegistry.h"
#include "projection/iap/CIapLyrics.h"
#include "projection/iap/IIapAudioBridge.h"
#include "projection/iap/IIapPlayer.h"

class CIapPlayer : public IIapPlayer, public CIapRefCounted {
public:
    struct ArtworkFormat {
        WORD id;
        BYTE pixelFormat;
        WORD width, height;
    };

    // Registers the handlers in the current link's registry; bridge may be null (no USB audio).
    explicit CIapPlayer(IIapAudioBridge* bridge);
    ~CIapPlayer() override;

    void Start() override;
    void PlaySelection(DWORD kind, DWORD record) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void NextTrack() override;
    void PreviousTrack() override;
    void StartFastForward() override;
    void StartRewind() override;
    void EndFastForwardRewind() override;
    void SetDisplayPosition(DWORD seconds) override;
    DWORD GetPlayState() override { return m_playState; }
    void StorePlayState(DWORD state) override { m_playState = state; }
    DWORD GetPlayPosition() override { return m_position; }
    DWORD GetTrackIndex() override { return m_trackIndex; }
    BYTE GetShuffle() override { return m_shuffle; }
    void SetShuffle(BYTE mode) override;
    BYTE GetRepeat() override { return m_repeat; }
    void SetRepeat(BYTE mode) override;
    // 0xFFFF until the formats came, and for an index without a record.
    DWORD GetArtworkFormatId(DWORD index) override;
    // Leaves width and height as they are for an index without a record.
    void GetArtworkFormatSize(WORD* width, WORD* height, DWORD index) override;
    void RequestTrackTitle(DWORD track) override;
    void RequestTrackArtist(DWORD track) override;
    void RequestTrackAlbum(DWORD track) override;
    void RequestArtwork(DWORD track, DWORD formatId) override;
    void RequestTrackCapabilities(DWORD track) override;
    void RequestTrackLyrics(DWORD track) override;
    void RequestCurrentTrackIndex() override;
    void RequestPlayStatus() override;
    void RequestNumPlayingTracks() override;
    void SetCurrentPlayingTrack(DWORD track) override;
    void SetListener(IIapPlayerListener* listener) override;

    void SetPlayState(DWORD state);
    void SendPlayControl(BYTE code);
    DWORD SampleRate() const { return m_sampleRate; }

    // The play state of an extended play status byte; 255 for bytes past the table.
    static DWORD StateOfStatus(BYTE status);

private:
    using Handler = void (CIapPlayer::*)(IapRef<CIapMessage>);
    IapHandler To(Handler handler);
    IIapPlayerListener& Listener() { return *m_listener.load(); }
    void Resume();
    // Play (10) or pause (11) where the iPod takes them, else the toggle when it would change the state.
    void PlayOrPause(BYTE code, bool toggle);

    void OnNotificationAck(IapRef<CIapMessage> m);
    void OnText(IapRef<CIapMessage> m);
    void OnStatusChange(IapRef<CIapMessage> m);
    void OnPlayStatus(IapRef<CIapMessage> m);
    void OnTrackIndex(IapRef<CIapMessage> m);
    void OnNumTracks(IapRef<CIapMessage> m);
    void OnShuffle(IapRef<CIapMessage> m);
    void OnRepeat(IapRef<CIapMessage> m);
    void OnRemoteEvent(IapRef<CIapMessage> m);
    void OnArtworkFormats(IapRef<CIapMessage> m);
    void OnArtworkAck(IapRef<CIapMessage> m);
    void OnArtworkData(IapRef<CIapMessage> m);
    void OnTrackInfo(IapRef<CIapMessage> m);
    void OnRateCaps(IapRef<CIapMessage> m);
    void OnAudioAttributes(IapRef<CIapMessage> m);

    IIapPlayerListener m_noListener;
    std::atomic<IIapPlayerListener*> m_listener{&m_noListener};
    IIapAudioBridge* m_bridge;
    std::atomic<DWORD> m_playState{0};
    std::atomic<DWORD> m_trackLength{0};
    std::atomic<DWORD> m_position{0};
    std::atomic<DWORD> m_trackIndex{0xFFFFFFFF};
    std::mutex m_holderLock; // the holders and formats, replaced on the GUI thread, read on the receive one
    IapRef<CIapArtwork> m_artwork;
    IapRef<CIapLyrics> m_lyrics;
    std::atomic<BYTE> m_shuffle{0};
    std::atomic<BYTE> m_repeat{0};
    std::vector<ArtworkFormat> m_formats;
    std::atomic<bool> m_formatsKnown{false};
    std::atomic<bool> m_oldNotifications{false};
    std::atomic<DWORD> m_sampleRate{44100};
};
