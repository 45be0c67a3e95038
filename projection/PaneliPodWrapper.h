// The iPod controller panel 0xdffff: draws nothing; owns the accessory-protocol client and its
// listeners, turns the screens' and the car's commands into client requests and the stack's events
// (WM_MSG_IPOD_EVENT) into what the now-playing and browse screens, the home media tile and the media
// bar show. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/PanelGL.h"
#include "projection/iap/CIapClient.h"

class CPaneliPodMain;
class CPaneliPodLibrary;

class CPaneliPodWrapper : public CPanelGL {
public:
    enum PlayState : DWORD {
        kStopped = 0,
        kPlaying = 1,
        kPaused = 2,
        kFastForward = 3,
        kRewind = 4,
        kUnknown = 255
    };
    // WM_MSG_IPOD_EVENT sub-codes.
    enum Event : WPARAM {
        kConnection = 1,
        kPlayStatus = 3,
        kAlbum = 4,
        kArtist = 5,
        kArtwork = 6,
        kTitle = 7,
        kTrackIndex = 9,
        kTrackLength = 10,
        kRepeat = 11,
        kShuffle = 12,
        kPosition = 13,
        kArtworkAvailable = 14,
        kExtendedMode = 20,
        kItemCount = 21,
        kRootItem = 22,
        kMenuRow = 23,
        kRecord = 24,
        kListComplete = 25,
        kPlayingTracks = 26,
    };
    // The record of sub-code 24: the listener's temporary copy, valid during the call.
    struct RecordRow {
        uint32_t index;
        const char* name;
    };
    static constexpr DWORD kInfoRetryMs = 2000;
    static constexpr int kInfoRetries = 3;
    static constexpr DWORD kUnknownLength = 0x400000;
    static constexpr size_t kTextBytes = 256;

    CPaneliPodWrapper();
    ~CPaneliPodWrapper() override;

    void Render() override {
        BeginRender();
        EndRender();
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnSystemPowerStatePrepare(int iState) override;
    void OnSRCChanged(int idPanel) override;
    void OnReverseModeChange(BOOL bReverse) override;
    void OnSpeechStart() override {
        m_bSpeech = TRUE;
    }
    void OnSpeechTerminate() override {
        m_bSpeech = FALSE;
    }
    void OnSRStart() override;
    void OnSRTerminate() override;
    void OnPhoneCallState(int state, int flags) override;
    BOOL OnKey(int idKey, int event) override;
    void OnDeviceArrivedReady(const WCHAR* pszName) override;
    void OnDeviceRemovedReady(const WCHAR* pszName) override;

    void SetChildPanels(CPanelGL* pMain, CPanelGL* pLibrary);
    virtual void AttachGuiObject(int index, DWORD_PTR object);
    // Play states 1, 3 and 4.
    virtual BOOL IsPlaying();
    virtual LRESULT OniPodCommand(WPARAM command, LPARAM param);
    // The iPod stack's events; a pointer in lParam is valid only during the call.
    virtual void OniPodMsg(WPARAM subCode, LPARAM value);

    // For the screens and tests.
    CIapClient* GetClient() const {
        return m_client.get();
    }
    BOOL IsStarted() const {
        return m_bStarted;
    }
    DWORD GetPlayState() const {
        return m_playState;
    }
    int GetTrackIndex() const {
        return m_trackIndex;
    }
    int GetTrackCount() const {
        return m_trackCount;
    }
    DWORD GetTrackLength() const {
        return m_trackLength;
    }
    int GetBrowseDepth() const {
        return m_browseDepth;
    }
    BOOL IsArtworkShown() const {
        return m_bArtworkShown;
    }
    int GetInfoRetries() const {
        return m_infoRetries;
    }
    const char* GetText(WPARAM subCode) const;
    static BOOL IsCommandHeld() {
        return s_bCommandHold;
    }
    static BOOL IsKeyHeld() {
        return s_bKeyHold;
    }

protected:
    // The link's start and end as the client reports them; tests stand in for the device.
    virtual BOOL StartLink() {
        return m_client->Start();
    }
    virtual BOOL IsLinkGone() {
        return m_client->IsDisconnected();
    }

private:
    struct TrackText {
        char bytes[kTextBytes] = {};
        BOOL bReceived = FALSE;
    };

    void CreateClient();
    void CloseClient();
    void StartClient();
    void ResetState();
    void ResetDisplay();
    void Play();
    void Pause();
    void PlayFF();
    void PlayRW();
    void EndFFRPlay();
    void Next();
    void Previous();
    void OnRemoteKey(LPARAM key);
    void SetRepeatShuffle(int mode);
    void OnSelectItem(int index);
    void BrowseBack();
    void EnterBrowseLevel(int depth);

    void OnPlayStatus(DWORD state);
    void OnTrackText(WPARAM subCode, const char* text);
    void OnTrackIndex(int index);
    void OnPosition(DWORD seconds);
    void OnPlayingTracks(int count);
    void OnArtwork(const BYTE* record);
    void OnArtworkAvailable(DWORD available);
    void OnItemCount(DWORD count);
    void OnListComplete();
    void RequestTrackInfo(BOOL bAll);
    void ShowTrackIndex();
    void ShowModeIndicator();
    void ShowPosition();
    void TellTileArtwork();
    void ClearReceived();
    TrackText* TextOf(WPARAM subCode);

    DWORD CurrentSourceClass() const;
    DWORD CurrentPanelClass() const;
    BOOL IsRenderBusy() const;
    void DuckBriefly();
    void MarkAvailable(DWORD_PTR value);

    CPaneliPodMain* m_pMain = nullptr;
    CPaneliPodLibrary* m_pLibrary = nullptr;
    BOOL m_bSpeech = FALSE;
    int m_callState = 0;
    BOOL m_bStarted = FALSE;
    DWORD m_playState = kUnknown;
    DWORD m_stateBeforeCall = kUnknown;
    std::unique_ptr<CIapClient> m_client;
    // The five listeners the client reports to; freed after the client, whose receive thread uses them.
    std::unique_ptr<IIapConnectionListener> m_connectionListener;
    std::unique_ptr<IIapBrowserListener> m_browserListener;
    std::unique_ptr<IIapPlayerListener> m_playerListener;
    std::unique_ptr<IIapDataSessionListener> m_dataSessionListener;
    std::unique_ptr<IIapRemoteControlListener> m_remoteListener;
    DWORD m_repeat = 0;
    DWORD m_shuffle = 0;
    DWORD m_trackLength = 0;
    DWORD m_position = 0;
    int m_trackIndex = -1;
    int m_trackCount = -1;
    int m_browseDepth = 0;
    BOOL m_bArtworkShown = FALSE;
    int m_infoRetries = 0;
    DWORD m_lastInfoRequest = 0;
    BOOL m_bFirstIndexSeen = FALSE;
    TrackText m_title, m_artist, m_album;
    BOOL m_bPlayingBeforeSR = FALSE;
    // Set while the teardown waits for the receive thread: events then change nothing.
    BOOL m_bClosing = FALSE;

    // A fast-forward or rewind held down: by an on-screen button, by a hardware key.
    static inline BOOL s_bCommandHold = FALSE;
    static inline BOOL s_bKeyHold = FALSE;
};
