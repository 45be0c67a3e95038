// The picture viewer 0x110000: one picture over the whole screen, fitted and never enlarged, zoomed by
// the slider, pinch, double tap and gestures, dragged, rotated, swiped to the next or previous picture
// and shown as a slide show; an overlay of an information bar and six buttons that hides itself five
// seconds after its last use. Everything runs on the GUI thread; the lock and the busy flag keep one
// change of the picture from running inside another.
#pragma once

#include <memory>
#include <mutex>

#include "base/WideString.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"
#include "vehicle/TouchMsg.h"

class CPanelImageMain : public CPanelGL {
public:
    static constexpr int IDC_PLAY = 1252;
    static constexpr int IDC_PREV = 1254;
    static constexpr int IDC_NEXT = 1255;
    static constexpr int IDC_BACK = 1256;
    static constexpr int IDC_ZOOM_SWITCH = 1281;
    static constexpr int IDC_ZOOM_SLIDER = 1282;
    static constexpr int IDC_ROTATE = 1284;
    // Window timers of the UI window: the previous and next picture (one-shot), the slide show.
    static constexpr UINT_PTR TIMER_PREV = 166;
    static constexpr UINT_PTR TIMER_NEXT = 167;
    static constexpr UINT_PTR TIMER_SLIDE_SHOW = 189;
    static constexpr DWORD kSlideShowMs = 4000;
    static constexpr DWORD kOverlayHideMs = 5000;

    CPanelImageMain();
    ~CPanelImageMain() override;

    BOOL IsReady() override;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnGestureMsg(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int code, int wPara, LPARAM lpPara) override;

    // Decodes and shows the picture; FALSE (and "Invalid Media file") for a null path or one that cannot
    // be decoded.
    virtual BOOL ShowImage(const WCHAR* path);
    // ZoomIn makes the picture smaller (down to the fit), ZoomOut larger (up to 3.0).
    void ZoomIn();
    void ZoomOut();
    // The pictures' device went away: the slide show stops and the viewer returns to the browser.
    virtual void ImagePlayAbort();
    // The touch driver's raw record (channel 1: the screen).
    void OnTouchData(const TouchMsg* pMsg);
    void OnTimerProc(UINT_PTR idEvent);

    // The headlights are on: the viewer dims its chrome.
    void SetNightMode(BOOL bNight) {
        m_bNightMode = bNight;
    }
    BOOL GetNightMode() const {
        return m_bNightMode;
    }

    // What the screen and the tests read.
    BOOL IsPictureReady() const {
        return m_bPictureReady;
    }
    float GetZoom() const {
        return m_fZoom;
    }
    BOOL IsZoomed() const {
        return m_bZoomed;
    }
    BOOL IsImagePlaying() const {
        return m_bImagePlaying;
    }
    BOOL IsOverlayShown() const {
        return m_bOverlayShown;
    }
    BOOL IsZoomSliderShown() const {
        return m_bZoomSliderShown;
    }
    const CWideString& GetCurPicture() const {
        return m_strCurPicture;
    }
    const CImageGL* GetPicture() const {
        return m_pPicture.get();
    }
    // The shown scale, rotation about z and position of the picture; 0 without one.
    float GetPictureScale() const;
    float GetPictureRotation() const;
    float GetPictureX() const;
    float GetPictureY() const;
    const WCHAR* GetTitle() const {
        return m_btnInfo.GetCaption();
    }
    const WCHAR* GetInfo() const {
        return m_strInfo.GetBuffer();
    }
    CButtonGL& GetPlayButton() {
        return m_btnPlay;
    }
    CSliderGL& GetZoomSlider() {
        return m_sliderZoom;
    }

private:
    static void CALLBACK TimerProc(HWND hWnd, UINT message, UINT_PTR idEvent, DWORD dwTime);
    void BuildOverlay();
    void BuildButton(CButtonGL& button, int id, CImageGL& icon, float x);
    void BuildCaption(CButtonGL& caption, float y, int size);
    void BuildBar(CImageGL& bar, int idTexture, float y, int height);
    CTextureGL* Texture(int id) const;
    void SetInfo(const WCHAR* title, const WCHAR* info);
    // The fit scale of the loaded picture on this screen: shrunk to fit, never enlarged.
    float FitScale() const;
    SIZE PictureSize() const;
    // Fitted, upright at the rotation it has, at the centre; the position is recorded.
    void FitPicture();
    // m_fZoom shown: fitted at exactly 1.0, else at m_fZoom.
    void ApplyZoom();
    void SetPictureScale(float scale);
    void MovePicture(float x, float y);
    void StartSlideShow();
    void StopSlideShow();
    void ShowOverlay(BOOL bShow);
    void StartOneShot(UINT_PTR id, UINT ms);
    // The touch record's parts.
    void OnTouchDown(const TouchMsg& msg);
    void OnTouchMove(const TouchMsg& msg);
    void OnTouchRelease(const TouchMsg& msg);
    void OnPinch(const TouchMsg& msg);

    static CPanelImageMain* s_pViewer;

    std::unique_ptr<CImageGL> m_pPicture;
    CWideString m_strCurPicture;
    CWideString m_strInfo;
    BOOL m_bPictureReady = FALSE;
    float m_fZoom = 1.0f;
    BOOL m_bZoomed = FALSE;
    BOOL m_bBusy = FALSE;
    std::recursive_mutex m_lock;
    BOOL m_bImagePlaying = FALSE;
    BOOL m_bOverlayShown = TRUE;
    DWORD m_dwOverlayTick = 0;
    BOOL m_bZoomSliderShown = FALSE;
    int m_iDownX = 0, m_iDownY = 0;
    DWORD m_dwLastDownTick = 0;
    BOOL m_bDoubleTapDone = FALSE;
    int m_iPosX = 0, m_iPosY = 0;
    int m_iCurX = 0, m_iCurY = 0, m_iCur2X = 0, m_iCur2Y = 0;
    int m_iSwipeDx = 0;
    BOOL m_bPinching = FALSE;
    float m_fRotation = 0.0f;
    BOOL m_bNightMode = 0;

    CImageGL m_imgTopBar;
    CImageGL m_imgBottomBar;
    CButtonGL m_btnInfo;
    CButtonGL m_btnSize;
    CButtonGL m_btnZoomSwitch, m_btnPrev, m_btnPlay, m_btnBack, m_btnNext, m_btnRotate;
    CImageGL m_imgIcons[7];
    CSliderGL m_sliderZoom;
};
