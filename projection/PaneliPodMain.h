// The iPod's now-playing screen 0xd0000: cover, track index, title, artist and album, elapsed and
// remaining time, progress bar, transport buttons and the repeat/shuffle button. It keeps no iPod state:
// the controller writes every value, and its buttons, its flick and its first second send iPod
// commands back. It keeps the home media tile and the media bar in step with the iPod.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "gui/TrackPanelGL.h"

class CSmartBarMedia;

class CPaneliPodMain : public CTrackPanelGL {
public:
    // Besides the track screen's own.
    enum ControlId {
        IDC_REPEAT = 139,
        IDC_REPEAT_ONE = 140,
        IDC_SHUFFLE = 141,
        IDC_INDEX = IDC_COUNTER,
    };
    // iPodRepeatShuffleMode.
    enum Mode { kModeOff = 0, kModeRepeatAll = 1, kModeRepeatOne = 2, kModeShuffle = 3 };
    // Shown this long with an iPod and not playing, the page asks for play; without one it goes home.
    static constexpr DWORD kEnterSettleMs = 1000;

    CPaneliPodMain();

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
    void BuildImages();
    void SetLine(int idControl, const WCHAR* text);
    void Send(int command, int param);
    BOOL IsSourceCurrent() const;
    BOOL IsMediaBarOurs() const;
    std::vector<SlidePart> SlideParts();
    void SlideTrackInfoBack();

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

    CButtonGL m_btnRepeat, m_btnRepeatOne, m_btnShuffle;
    CImageGL m_imgCoverFrame, m_imgReflection, m_imgCover;
    // The icon of the index row.
    CImageGL m_imgIndexIcon;
};
