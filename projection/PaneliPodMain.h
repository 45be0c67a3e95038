// The iPod's now-playing screen 0xd0000: cover, track index, title, artist and album, elapsed and
// remaining time, progress bar, transport buttons and the repeat/shuffle button. It keeps no iPod state:
// the controller writes every value, and its buttons, its flick and its first second send iPod
// commands back. It keeps the home media tile and the media bar in step with the iPod.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"

class CSmartBarMedia;

class CPaneliPodMain : public CPanelGL {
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
        IDC_REPEAT = 139,
        IDC_REPEAT_ONE = 140,
        IDC_SHUFFLE = 141,
        IDC_INDEX = 142,
        IDC_ALBUM = 148,
        IDC_PAUSE = 165,
    };
    // iPodRepeatShuffleMode.
    enum Mode { kModeOff = 0, kModeRepeatAll = 1, kModeRepeatOne = 2, kModeShuffle = 3 };
    static constexpr int kProgressMax = 512;
    // Shown this long with an iPod and not playing, the page asks for play; without one it goes home.
    static constexpr DWORD kEnterSettleMs = 1000;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    BOOL IsReady() override;
    void Render() override;
    // The window system's gesture record: a quick flick above the buttons changes the track.
    BOOL OnMessage(void* pGesture) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    // Render's step once the entry has settled: play, or home without an iPod.
    void CheckEnterRequest();

    void SetMediaSmartBar(CSmartBarMedia* pBar) {
        m_pSmartBarMedia = pBar;
    }
    CSmartBarMedia* GetMediaSmartBar() const {
        return m_pSmartBarMedia;
    }

    // The controller's writes.
    void SetTitle(const WCHAR* text);
    void SetArtist(const WCHAR* text);
    void SetAlbum(const WCHAR* text);
    void SetTrackIndexText(const WCHAR* text);
    void SetElapsedTime(int seconds);
    void SetRemainingTime(int seconds);
    void SetModeIndicator(int mode);
    void SetPlayingState(BOOL bPlaying);
    void UpdateHomeWidget();
    // 1 next, 0 previous; only while this page is shown and no slide runs.
    void SlideTrackInfo(int direction);
    // Lets go of a held previous or next button, which ends its fast-forward or rewind.
    void StopPlayNextFFStatus();
    void SetArtworkShown(BOOL bShown);
    // Sizes the cover picture after the controller loaded new pixels into it.
    void FitCover();
    void SetiPodAvailable(DWORD_PTR value) {
        m_iPodAvailable = value;
    }
    DWORD_PTR GetiPodAvailable() const {
        return m_iPodAvailable;
    }
    // 0..512, left alone while the user holds the bar.
    void SetProgress(int value);

    // What the screen shows, for the controller and tests.
    const WCHAR* GetCaption(int idControl) const;
    // 0 elapsed, 1 remaining.
    const WCHAR* GetTimeCaption(int which) const {
        return m_btnTime[which ? 1 : 0].GetCaption();
    }
    CButtonGL& GetButton(int idControl);
    int GetProgress() const {
        return m_sliderProgress.GetValue();
    }
    BOOL IsProgressTouched() const {
        return m_sliderProgress.IsTouched();
    }
    int GetMode() const {
        return m_mode;
    }
    BOOL IsPlaying() const {
        return m_bPlaying;
    }
    BOOL IsArtworkShown() const {
        return m_bArtworkShown;
    }
    BOOL IsSliding() const {
        return m_bSliding;
    }
    BOOL IsPlayPending() const {
        return m_bPlayPending;
    }
    // The repeat button's alpha as Render draws it.
    float RepeatAlpha() const;
    const CImageGL& GetCover() const {
        return m_imgCover;
    }

private:
    CTextureGL* Texture(int id) const;
    CButtonGL* Caption(int idControl);
    void BuildButton(CButtonGL* pButton, int idControl, int idUp, int idDown, int idSelected, float x,
                     float scale);
    void BuildCaption(CButtonGL* pCaption, int idControl, float x, float y, int w, int size);
    void BuildImages();
    void SetLine(int idControl, const WCHAR* text);
    void SetTimeCaption(int which, int seconds);
    void Send(int command, int param);
    BOOL IsCurrentPanel() const;
    BOOL IsSourceCurrent() const;
    BOOL IsMediaBarOurs() const;
    std::vector<CObjectGL*> SlideObjects();
    void SlideTrackInfoBack();
    void RenderAll(const std::vector<CObjectGL*>& objects);

    CSmartBarMedia* m_pSmartBarMedia = nullptr;
    DWORD_PTR m_iPodAvailable = 0;
    int m_mode = kModeOff;
    BOOL m_bSliding = FALSE;
    int m_slideDirection = 0;
    BOOL m_bArtworkShown = FALSE;
    BOOL m_bPlaying = FALSE;
    BOOL m_bPlayPending = TRUE;
    DWORD m_dwEnterTick = 0;
    // The title as the controller gave it: the media bar shows it as it is, empty when none.
    CWideString m_strTitle;
    CTextureGL* m_pFrameTexture = nullptr;

    CButtonGL m_btnHome, m_btnPlay, m_btnPause, m_btnPrevious, m_btnNext, m_btnLibrary;
    CButtonGL m_btnRepeat, m_btnRepeatOne, m_btnShuffle;
    CButtonGL m_btnIndex, m_btnTitle, m_btnArtist, m_btnAlbum;
    CButtonGL m_btnTime[2];
    CSliderGL m_sliderProgress;
    CImageGL m_imgLine, m_imgCoverFrame, m_imgReflection, m_imgCover;
    // The icons of the index, title, artist and album rows.
    CImageGL m_imgRowIcon[4];
};
