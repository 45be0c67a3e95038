// The Bluetooth music screen 0x40002: the phone's track (title, artist, album), elapsed and remaining
// time with the progress bar, and home, play, pause, previous, next and library buttons. Its music
// actions go out as music-control commands; play state and track text are mirrored on the home media
// widget and the media bar.
#pragma once

#include "base/WideString.h"
#include "bluetooth/BtAdapterTypes.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"

class CSmartBarMedia;

class CPanelBluetoothA2dp : public CPanelGL {
public:
    enum ControlId {
        IDC_HOME = 120,
        IDC_PLAY = 121,
        IDC_PREVIOUS = 122,
        IDC_NEXT = 123,
        IDC_LIBRARY = 124,
        IDC_PROGRESS = 128,
        IDC_ARTIST = 129,
        IDC_TITLE = 130,
        IDC_COVER = 138,
        IDC_STATUS = 142,
        IDC_ALBUM = 148,
        IDC_PAUSE = 165,
    };
    static constexpr int kProgressMax = 512;
    static constexpr DWORD kAutoResumeMs = 500;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnGestureMsg(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    // The window system's gesture record: a flick becomes OnSwipe.
    BOOL OnMessage(void* pGesture) override;
    // A swipe from the touch layer: type 8, started above the button row (y under 400), faster than
    // 1000; direction 2 next, 4 previous.
    void OnSwipe(int type, int startY, int magnitude, int direction);
    // Render's auto-resume step: half a second after entry, play (or leave without A2DP).
    void CheckAutoResume();

    void SetMediaSmartBar(CSmartBarMedia* pBar) {
        m_pSmartBarMedia = pBar;
    }
    virtual void SetA2dpConnected(BOOL bConnected);
    virtual void SetPlayState(int state);
    virtual void SetMediaInfo(const BtMediaInfo& info);
    virtual void SetElapsedTime(int seconds);
    virtual void SetRemainingTime(int seconds);
    virtual void StartTrackSlide(BOOL bNext);
    // The progress slider, 0 to 512; its value stays while the user drags it.
    virtual BOOL IsProgressDragging() {
        return m_bDragging || m_sliderProgress.IsTouched();
    }
    virtual void SetProgress(int value);

    BOOL IsConnected() const {
        return m_bA2dpConnected;
    }
    int GetPlayState() const {
        return m_iPlayState;
    }
    BOOL IsPlaying() const {
        return m_bPlayingFlag;
    }
    const BtMediaInfo& GetMediaInfo() const {
        return m_info;
    }
    int GetElapsedTime() const {
        return m_iElapsed;
    }
    int GetRemainingTime() const {
        return m_iRemaining;
    }
    int GetProgress() const {
        return m_iProgress;
    }
    // Slides started: nexts minus previouses.
    int GetTrackSlides() const {
        return m_iTrackSlides;
    }
    BOOL IsSliding() const {
        return m_bSliding;
    }
    const WCHAR* GetCaption(int idControl) const;
    // The two time captions: 0 elapsed, 1 remaining.
    const WCHAR* GetTimeCaption(int which) const {
        return m_btnTime[which ? 1 : 0].GetCaption();
    }
    const CButtonGL& GetButton(int idControl) const;
    void SetDraggingForTest(BOOL b) {
        m_bDragging = b;
    }

private:
    CButtonGL* Button(int idControl);
    CButtonGL* Caption(int idControl);
    void BuildButton(CButtonGL* pButton, int idControl, int idUp, int idDown, float x);
    void BuildCaption(CButtonGL* pCaption, int idControl, float x, float y, int w, int size);
    void BuildDecorations();
    void FitCoverInFrame();
    void SetTimeCaption(int which, int seconds);
    void SetCaptionText(int idControl, const WCHAR* text);
    void ShowDisconnected();
    void StepSlide();
    void SendMusicControl(int action);
    // A flick's step: 1 next, -1 previous, 0 none.
    void Flick(int step);
    BOOL IsCurrentPanel() const;
    BOOL IsMediaBarOurs() const;
    // The home media widget shows Bluetooth music (11) or nothing (0).
    DWORD HomeWidgetSource() const;
    void OperateHomeWidget(int idControl, int idOperation, void* pData);
    void SetHomeWidgetSource(DWORD source);
    void MirrorPlayButtons();
    CTextureGL* Texture(int id) const;

    CSmartBarMedia* m_pSmartBarMedia = nullptr;
    BOOL m_bA2dpConnected = 0;
    BOOL m_bPlayingFlag = 0;
    int m_iPlayState = 0;
    BOOL m_bResumePending = FALSE;
    DWORD m_dwEnterTick = 0;
    BtMediaInfo m_info = {};
    int m_iElapsed = 0;
    int m_iRemaining = 0;
    int m_iProgress = 0;
    int m_iTrackSlides = 0;
    BOOL m_bSliding = FALSE;
    BOOL m_bSlideNext = FALSE;
    BOOL m_bSlideBack = FALSE;
    BOOL m_bDragging = 0;

    CButtonGL m_btnHome, m_btnPlay, m_btnPause, m_btnPrevious, m_btnNext, m_btnLibrary;
    CButtonGL m_btnStatus, m_btnTitle, m_btnArtist, m_btnAlbum;
    CButtonGL m_btnTime[2];
    CSliderGL m_sliderProgress;
    CImageGL m_imgCoverFrame, m_imgCover;
    // The line under the status and the icons beside the status, title, artist and album lines.
    CImageGL m_imgDecor[5];
};
