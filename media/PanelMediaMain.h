// The now-playing screen 0x20000: status line, track counter, title, artist and album, the album
// picture, times, seek bar, transport and play-mode buttons; in the video category the middle of the
// screen is the controller's video window. It keeps no playback state: its buttons send media commands
// and the controller calls its setters, on the GUI thread only. Title, artist, play state and media
// type are mirrored on the home media tile and the media bar.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "gui/TrackPanelGL.h"

class CSmartBarMedia;

class CPanelMediaMain : public CTrackPanelGL {
public:
    // Status line: 1 "No Supported File Found", 2 "Invalid Media file", 3 "Loading...".
    enum StatusState { STATUS_NO_FILE = 1, STATUS_INVALID = 2, STATUS_LOADING = 3, STATUS_READY = 4 };
    // Besides the track screen's own.
    enum ControlId {
        IDC_SEEK = IDC_PROGRESS,
        IDC_COVER = 138,
        IDC_MODE_NORMAL = 139,
        IDC_MODE_REPEAT_ONE = 140,
        IDC_MODE_SHUFFLE = 141,
    };
    static constexpr int kSeekMax = kProgressMax;
    // The wait after entering before the play or selection the entry asked for is sent.
    static constexpr DWORD kEnterRequestMs = 500;

    CPanelMediaMain();
    ~CPanelMediaMain() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    BOOL IsReady() override;
    void Render() override;
    // The window system's gesture record: a quick flick changes the file.
    BOOL OnMessage(void* pGesture) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnGestureMsg(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    // A flick: type 8 (scroll), started above the button row (y under 400), faster than 1000;
    // direction 2 next, 4 previous.
    void OnSwipe(int type, int startY, int magnitude, int direction);
    // Render's step once the entry has settled: the selection or the play the entry asked for.
    void CheckEnterRequests();

    void SetMediaSmartBar(CSmartBarMedia* pBar) {
        m_pSmartBarMedia = pBar;
    }
    virtual void SetStatusState(int state);
    virtual void SetLoadingMode(BOOL bLoading);
    virtual void EnablePlayControls(BOOL bEnable);
    virtual void EnableLibraryButton(BOOL bEnable);
    virtual void SetPlayState(BOOL bPlaying);
    // 0 normal, 1 repeat one, 2 shuffle.
    virtual void SetPlayMode(int mode);
    // Kept as a copy until ApplyAlbumPicture; null clears the picture.
    virtual void SetAlbumPicture(const BYTE* pBytes, DWORD size);
    virtual void ApplyAlbumPicture();
    virtual void SetVideoMode(BOOL bVideo);
    virtual void SetFullScreen(BOOL bFull);
    virtual void SetDrivingWarning(BOOL bWarning);
    virtual void SetLoadedMode(BOOL bLoaded);
    virtual void SetElapsedTime(int seconds);
    virtual void SetRemainingTime(int seconds);
    virtual void SetTitle(const WCHAR* text);
    virtual void SetArtist(const WCHAR* text);
    virtual void SetAlbum(const WCHAR* text);
    virtual void SetTrackText(const WCHAR* text);
    // 0..512; ignored while the user drags the seek bar.
    virtual void SetSeekValue(int value);
    virtual BOOL IsSeekDragging() const {
        return m_sliderProgress.IsTouched();
    }
    // The slide of the track lines to the next (TRUE) or previous file, and its way back.
    virtual void SlideTrack(BOOL bNext);
    virtual void ResetSlide();
    virtual void StopPlayNextFFStatus();
    virtual void SetMediaType(int type);

    // What the screen shows, for the controller's callers and for tests.
    int GetStatusState() const {
        return m_iStatusState;
    }
    BOOL IsVideoMode() const {
        return m_bVideoMode;
    }
    BOOL IsFullScreen() const {
        return m_bFullScreen;
    }
    BOOL IsLoadedMode() const {
        return m_bLoadedMode;
    }
    BOOL IsPlaying() const {
        return m_bPlaying;
    }
    BOOL IsSliding() const {
        return m_bSliding;
    }
    int GetMediaType() const {
        return m_idMediaType;
    }
    int GetSeekValue() const {
        return m_sliderProgress.GetValue();
    }
    BOOL IsAlbumPicturePending() const {
        return m_bPicturePending;
    }
    const WCHAR* GetCaption(int idControl) const;
    const CButtonGL& GetButton(int idControl) const;
    const CObjectGL& GetCoverImage() const {
        return m_imgCover;
    }
    // The status line is drawn in place of the device icon and the track counter.
    BOOL ShowsStatusLine() const;

protected:
    // The media engine exists (the audio layout is drawn until it does).
    virtual BOOL IsEngineCreated() const;

private:
    CButtonGL* Button(int idControl);
    CButtonGL* Caption(int idControl);
    void BuildImages();
    void PlaceVideoLayout();
    // The layout of the category, without telling the home tile.
    void LayOut(BOOL bVideo);
    void FitCover();
    void SetCaptionText(int idControl, const WCHAR* text);
    void ShowDeviceIcon();
    void SendControl(int code);
    // A flick's step: 1 next, -1 previous, 0 none.
    void Flick(int step);
    void NoteSkipRequest();
    BOOL IsMediaSource() const;
    BOOL IsMediaBarOurs() const;
    BOOL IsTileOurs() const;
    void FillMediaBar();
    // The slide's objects and their places at rest.
    std::vector<SlidePart> SlideParts();
    void RenderBackground();
    void RenderTrackArea();
    void RenderTransportRow();
    void RenderVideoMessages();

    CSmartBarMedia* m_pSmartBarMedia = nullptr;
    int m_iStatusState = 0;
    BOOL m_bVideoMode = FALSE;
    BOOL m_bPlaying = FALSE;
    BOOL m_bPlayOnEnter = TRUE;
    BOOL m_bSelectOnEnter = FALSE;
    int m_iEnterParam = 0;
    BOOL m_bLoadedMode = FALSE;
    BOOL m_bLoadingMode = FALSE;
    BOOL m_bFullScreen = FALSE;
    BOOL m_bDrivingWarning = FALSE;
    BOOL m_bSeekDrag = TRUE;
    BOOL m_bSliding = FALSE;
    BOOL m_bSlideNext = FALSE;
    int m_idMediaType = 0;
    DWORD m_dwEnterTick = 0;
    std::vector<BYTE> m_picture;
    BOOL m_bPicturePending = FALSE;
    BOOL m_bCustomPicture = FALSE;
    float m_fSpinnerAngle = 0.0f;
    CWideString m_strTitle, m_strArtist, m_strAlbum;

    CButtonGL m_btnMode[3];
    CButtonGL m_btnStatus;
    CButtonGL m_btnWarning[2];
    CImageGL m_imgCover, m_imgCoverBack, m_imgCoverFrame;
    CImageGL m_imgUsb, m_imgSd;
    CImageGL m_imgSpinner;
};
