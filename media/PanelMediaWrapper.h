// The media controller panel 0x2ffff: plays the files of the two USB drives and the SD card on the
// media engine, owns the play state, the resume points and the video window, and drives the
// now-playing, library and device screens. Everything runs on the GUI thread except the engine's
// creation and the open of a file, whose threads only post their results to the video window.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "base/WideString.h"
#include "csrmedia.h"
#include "gui/PanelGL.h"
#include "MediaMessages.h"
#include "MediaOpenRunner.h"
#include "MediaPlayerObjects.h"
#include "MediaPositionWatch.h"
#include "shell/SwitchPageRequest.h"

class CSmartBarMedia;
class CSmartBarVolume;
class CPanelMediaMain;
class CPanelMediaLibrary;
class CPanelMediaDevice;
struct AppConfigData;

class CPanelMediaWrapper : public CPanelGL {
public:
    // Media commands (SendMediaCommand).
    enum Command {
        MEDIA_CMD_SELECT_CATEGORY = 1,
        MEDIA_CMD_SELECT_MEDIA_TYPE = 2,
        MEDIA_CMD_PLAY_FILE = 3,
        MEDIA_CMD_CONTROL = 4,
        MEDIA_CMD_VIDEO_WINDOW = 5,
        MEDIA_CMD_SEEK = 6,
        MEDIA_CMD_PLAY_INDEX = 7,
        MEDIA_CMD_CLAIM_SOURCE = 9,
        MEDIA_CMD_TOGGLE_PLAY = 10,
        MEDIA_CMD_SET_VIDEO_ENABLE = 11,
        MEDIA_CMD_SET_SOUND_FILE = 12,
    };
    // Timers of the video window.
    enum Timer : UINT_PTR {
        TIMER_POSITION = 120,
        TIMER_LOAD_READY = 122,
        TIMER_PLAY_FAILED = 123,
        TIMER_TRACK_END = 124,
        TIMER_AUTO_SELECT = 125,
        TIMER_DELAY_OPERATION = 126,
    };
    // A step an open's thread hands to the GUI thread: lParam is a heap std::function<void()>.
    static constexpr UINT WM_MSG_MEDIA_OPEN_STEP = 0x8A51;

    CPanelMediaWrapper();
    // Stops and joins the open, watchdog and engine threads, then releases the engine.
    ~CPanelMediaWrapper() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    // The engine, null until its thread has made it; lent to the shell's sound player.
    IMediaEngine* GetMediaEngine() const {
        return m_pEngine;
    }
    // Signalled (and left so) once the engine exists.
    HANDLE GetEngineCreatedEvent() const {
        return m_hEngineCreated;
    }
    // The file command 12 made the ring tone; empty until one is stored.
    const CWideString& GetSoundFile() const {
        return m_strSoundFile;
    }
    HWND GetVideoWindow() const {
        return m_hVideoWnd;
    }

    void Render() override {
        BeginRender();
        EndRender();
    }

    // The panel operations the GUI controller calls on every panel.
    void OnSystemPowerStatePrepare(int iState) override;
    void OnSRCChanged(int idPanel) override;
    void OnCurPanelChanged(PanelId id) override;
    void OnReverseModeChange(BOOL bReverse) override;
    void OnSRStart() override;
    void OnSRTerminate() override;
    void OnPhoneCallState(int bActive, int flags) override;
    void OnParkingBrakeChange(BOOL bParked) override;
    BOOL OnKey(int idKey, int event) override;
    void OnDeviceArrivedReady(const WCHAR* pszName) override;
    void OnDeviceRemovedReady(const WCHAR* pszName) override;
    void OnFactoryCmd(WPARAM code, LPARAM value) override;
    void OnAudioMuteChange(BOOL bMuted);
    void OnPlaybackHold(BOOL bHold);

    // Direct operations of the GUI controller and the panel factory.
    void SetChildPanels(CPanelGL* pMain, CPanelGL* pLibrary, CPanelGL* pDevice);
    void SetVolumeSmartBar(CSmartBarVolume* pBar) {
        m_pSmartBarVolume = pBar;
    }
    void SetLinkedPanel(CSmartBarMedia* pBar);
    virtual void AttachGuiObject(int index, DWORD_PTR object);
    virtual BOOL IsPlaying() {
        return m_bPlaying;
    }
    virtual void OnAudioFadeDone(BOOL bFaded);
    virtual LRESULT OnMediaPlayerCommand(WPARAM cmd, LPARAM param);
    virtual void OnCarPlayMsg(int type, int value);
    virtual void OnAndroidAutoMsg(int event, int value);
    virtual void RefreshDevices();
    void TerminateVideoPlayback();

protected:
    // What the open thread needs of the controller, taken on the GUI thread when the open starts.
    struct OpenRequest {
        CWideString path;
        int positionMs = 0;
        DWORD category = 1;
        BOOL bGstHeld = 0;
        BOOL bCyrillic = 0;
        int iStoredType = 0;
        BOOL bActiveFactory = 0;
        BOOL bVideoEnabled = 1;
        BOOL bFactoryTest = 0;
    };
    // A file's metadata as the open thread found it.
    struct TrackTags {
        CWideString title, artist, album;
        BOOL bTitle = 0, bArtist = 0, bAlbum = 0;
        std::shared_ptr<std::vector<BYTE>> picture;
    };

    // Commands.
    void OnControl(DWORD code, DWORD notify);
    void SetPlayMode(int index);
    void TogglePlay();

    // Play and pause, the duck and the deferred operations.
    void SendDuck(DWORD ms);
    void ArmDelay();
    void OnDelayOperation();
    void Resume();
    void DoResume();
    void PlayNow();
    void PauseNow();
    void Pause(BOOL bDuck);
    void Stop();
    void DeferStop();
    void SetVolume(int v);
    void PreparePlayFile(const WCHAR* path, int positionMs);
    void PlayNext(BOOL bUser);
    void PlayPrevious(BOOL bUser);
    void PlayPicked(const CWideString& path, BOOL bPlayable, BOOL bUser, BOOL bNext);
    BOOL PlayListIndex(int index, int positionMs);
    void SetFF(int step, BOOL bActive);
    void SetFB(int step, BOOL bActive);
    void FastSeek(BOOL bForward, int step, BOOL bActive);
    void SeekToSliderValue(int value, int range);
    void DeferSeek(LONG positionMs);
    void OnPositionTimer();
    void StartPositionTimer();
    void StopPositionTimer();
    void ShowSeekValue(int value);
    void ResetNowPlaying();
    void EnablePlayUI(BOOL bEnable, const char* reason);
    void AbortSelectMediaType();
    void OperateSourceWidget(UINT idWidget, int code, int value);
    void UpdateTrackCounter();
    void RestoreNowPlaying();

    // The video window.
    void CreateVideoWindow(HINSTANCE hInstance);
    void SetVideoFullScreen(int mode);
    void NormalVideoSize();
    void ShowVideoWindow(BOOL bShow);
    void RepaintVideo();
    void OnVideoGesture(WPARAM wParam, LPARAM lParam);
    void OnEraseBackground(HDC hDC);
    void TakeGstResource(BOOL bTake);
    static LRESULT CALLBACK VideoWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnVideoMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnVideoTimer(UINT_PTR id);

    // Opening and playing one file.
    void OpenFile(const WCHAR* path, int positionMs);
    void CancelOpen(BOOL bWait);
    void FinishOpen();
    void OpenFileThreadPro(CMediaOpenRunner::Ticket& ticket, const OpenRequest& request);
    void PlayFilePro(CMediaOpenRunner::Ticket& ticket, const OpenRequest& request);
    BOOL AutoPlayDevice(CMediaOpenRunner::Ticket& ticket, const OpenRequest& request);
    BOOL CreateObjects(IMediaEngine* pEngine, CMediaPlayerObjects* objects, const WCHAR* path);
    BOOL CheckStreams(CMediaPlayerObjects* objects, BOOL* pHasVideo);
    TrackTags ReadTags(CMediaPlayerObjects* objects, const OpenRequest& request);
    // Runs step on the GUI thread in posting order, while ticket is the current open; bFinal steps also
    // after it was cancelled.
    void PostStep(CMediaOpenRunner::Ticket& ticket, BOOL bFinal, std::function<void()> step);
    // Runs the open steps already posted (after an open's thread was seen to end).
    void RunPostedSteps();
    void ShowTags(const TrackTags& tags, BOOL bVideo, const CWideString& path);
    void OnFileLoaded(std::shared_ptr<CMediaPlayerObjects> objects, const CWideString& path, int positionMs,
                      BOOL bHasVideo);
    void OnOpenFailed(const CWideString& path);
    void OnPlayerLoadFileAbort();
    void OnOpenWatchdog(const CWideString& path);
    void ReleasePlayer();
    void PlayFailed(const WCHAR* path, int kind);
    void OnPlayerEvent(MediaEventRecord* pRecord);
    void OnPlayerLoadFileReady();
    void OnPositionTick();
    void OnPlayFailedTimer();
    void OnTrackEndTimer();
    void HideBarsForOpen(BOOL bVideo);

    // Choosing the device, the category and the file to resume.
    void PrepareSelectMediaType(int type);
    void PrepareSelectCategory(int category);
    void SelectMediaType(int type, BOOL bAutoPlay);
    void SelectCategory(int category, BOOL bAutoPlay);
    void OnMediaBrowsing(WPARAM wParam, LPARAM lParam);
    void OnMediaBrowsingFinish(BOOL bFinal);
    void PlayResumeFile();
    void AutoSelectDevice();
    void SaveResumePosition(int seconds);
    void StopForSelection();

    // Shell state the controller reads.
    AppConfigData* Config() const;
    DWORD SourceClass() const;
    BOOL MediaIsSource() const {
        return SourceClass() == 2;
    }
    BOOL MediaOrBtIsSource() const {
        return SourceClass() == 2 || SourceClass() == 4;
    }
    BOOL IsRenderBusy() const;
    BOOL IsStorageType(int type) const {
        return type == 8 || type == 9 || type == 14;
    }
    PanelId CurrentPanel() const;
    BOOL ScanRunning() const;

    // Made by the creation thread unless set before Initialize.
    std::atomic<IMediaEngine*> m_pEngine{nullptr};
    CPanelMediaMain* m_pPanelMain = nullptr;
    CPanelMediaLibrary* m_pPanelLibrary = nullptr;
    CPanelMediaDevice* m_pPanelDevice = nullptr;
    CSmartBarVolume* m_pSmartBarVolume = nullptr;
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
    HWND m_hVideoWnd = nullptr;

    // Play state.
    int m_idMediaType = 0;
    int m_idPendingMediaType = 0;
    int m_idPendingCategory = 0;
    DWORD m_idCategory = 1;
    BOOL m_bAutoPlay = 1;
    BOOL m_bVideoEnabled = 1;
    int m_nBrowseRetries = 0;
    BOOL m_bScanning = 0;
    std::shared_ptr<CMediaPlayerObjects> m_pObjects;
    IMediaPlayer* m_pPlayer = nullptr;
    BOOL m_bHasMediaStream = 0;
    BOOL m_bPlaying = 0;
    BOOL m_bOpeningFile = 0;
    BOOL m_bManualMute = 0;
    BOOL m_bPauseRequest = 0;
    BOOL m_bManualPlay = 0;
    BOOL m_bDeferredStop = 0;
    BOOL m_bDeferredSeek = 0;
    LONG m_lDeferredSeekMs = 0;
    BOOL m_bDeferredOpen = 0;
    CWideString m_strFileToOpen;
    int m_iOpenPositionMs = 0;
    BOOL m_bPlayIntent = 0;
    BOOL m_bAudioOnly = 0;
    BOOL m_bVideoShown = 0;
    BOOL m_bFullScreen = 0;
    BOOL m_bPlayStarted = 0;
    BOOL m_bLoadReady = 0;
    BOOL m_bEndReached = 0;
    BOOL m_bEndArmed = 0;
    BOOL m_bResumePending = 0;
    int m_iResumePositionMs = 0;
    DWORD m_dwStartTick = 0;
    DWORD m_dwLastCommandTick = 0;
    int m_iDurationSec = 0;
    int m_iLastFailureKind = 0;
    BOOL m_bOpenFailedMessage = 0;
    BOOL m_bPhoneCall = 0;
    BOOL m_bSpeechRecognition = 0;
    BOOL m_bPlayingBeforeSR = 0;
    BOOL m_bPositionTimer = 0;
    int m_iVolume = 0;
    int m_iFactoryCode = 0;
    int m_iFactoryValue = 0;
    DWORD m_dwDeviceRemovedTick = 0;
    BOOL m_bGstHeld = 0;
    BOOL m_bUsb1Present = 0, m_bUsb2Present = 0;
    int m_iModeIndex = 0;
    BOOL m_bRepeatOne = 0;
    BOOL m_bShuffle = 0;
    CWideString m_strCurrentFile;
    CWideString m_strTagTitle, m_strTagArtist, m_strTagAlbum;
    CWideString m_strSoundFile;
    BOOL m_bEngineCreated = 0;
    DWORD m_dwEngineState = 1;
    DWORD m_dwLastToggleTick = 0;
    DWORD m_dwLastSeekTick = 0;
    DWORD m_dwLastNextPrevTick = 0;
    DWORD m_dwLastTapTick = 0;
    BOOL m_bFirstToggle = 1;
    BOOL m_bFirstSeek = 1;
    BOOL m_bFirstTap = 1;
    CMediaPositionWatch m_watch;
    // A fast-seek run of one direction: its target (-1 none) and the duration at its start (-1 none).
    struct FastSeekRun {
        LONG target = -1;
        LONG duration = -1;
        BOOL bRun = 0;
    };
    FastSeekRun m_ffRun, m_fbRun;
    // The steps of the on-screen buttons and of the keys; a release sets them to 0.
    int m_iButtonFFCounter = 1, m_iButtonFBCounter = 1, m_iKeyFFCounter = 1, m_iKeyFBCounter = 1;

    // The open in progress (null when none) and the threads of every open not yet joined.
    std::shared_ptr<CMediaOpenRunner::Ticket> m_pOpen;
    CMediaOpenRunner m_runner;
    // The power state as the open thread reads it.
    std::atomic<int> m_iPowerLive{1};

private:
    static DWORD WINAPI CreateEngineThreadPro(LPVOID lpParameter);
    void CreateEngine();
    void DrainVideoQueue();

    HANDLE m_hEngineCreated = nullptr;
    HANDLE m_hEngineStop = nullptr;
    HANDLE m_hEngineThread = nullptr;
    HANDLE m_hGstReady = nullptr;
    HBRUSH m_hColorKeyBrush = nullptr;
};
