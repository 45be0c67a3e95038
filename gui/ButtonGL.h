// The toolkit's push button: four state pictures (or a built-in frame), stretched as nine-patches away
// from their native size, a caption and sub-caption through the shared text object, two icons, and the
// touch notifications click, long press, auto-repeat, pressed and released without click.
#pragma once

#include "ControlGL.h"
#include "ImageGL.h"
#include "windows.h"

class CTextureGL;

class CButtonGL : public CControlGL {
public:
    // Buffers of the caption and the sub-caption, terminator included.
    static constexpr int kCaptionChars = 256;
    // Held longer than this (ms) is a long press.
    static constexpr DWORD kLongPressMs = 600;
    // A release this far (px) or farther from the touch-down point on either axis is no click.
    static constexpr int kClickSlop = 50;

    enum Status { kNormal = 0, kPressed = 1, kSelected = 2, kInactive = 3 };

    CButtonGL();
    ~CButtonGL() override;

    using CControlGL::Initialize;
    // The up picture sizes the button; FALSE without one. Rectangles: four (u, v) pairs bottom-left,
    // top-left, bottom-right, top-right, or null for the whole picture.
    BOOL Initialize(int id, CControlGL* pParent, CTextureGL* pUp, const float* pUpRect = nullptr,
                    CTextureGL* pDown = nullptr, const float* pDownRect = nullptr,
                    CTextureGL* pSelected = nullptr, const float* pSelectedRect = nullptr,
                    CTextureGL* pFourth = nullptr, const float* pFourthRect = nullptr);

    // With bFit, a caption wider than the button less 40 px is cut and ends in "..."; *pTruncated tells
    // whether the text was shortened. Texts longer than the buffer are cut at it.
    void SetCaption(const WCHAR* pText, BOOL bFit = FALSE, BOOL* pTruncated = nullptr);
    const WCHAR* GetCaption() const { return m_pCaption; }
    void SetSubCaption(const WCHAR* pText);
    const WCHAR* GetSubCaption() const { return m_pSubCaption; }
    void ShowCaption(BOOL bShow) { m_bShowCaption = bShow; }
    void SetCaptionSize(int size, int secondSize = 0);
    // The caption's size in pixels as it is drawn (0 × 0 without a caption or text object).
    void MeasureCaption(int size[2]);
    // Whether the caption's width lies within the button's.
    BOOL CaptionFits();
    // Lowers the caption size one step at a time, not below minSize, until the caption fits; a caption
    // that fits at minSize is then cut with dots. Answers whether the caption fits.
    BOOL FitCaptionSize(int minSize);
    void SetSubCaptionSize(int size);
    void SetCaptionAlign(int alignment, int x = 0, int y = 0);
    void SetSubCaptionAlign(int alignment, int x = 0, int y = 0);
    void SetCaptionColor(const float* pNormal, const float* pPressed);
    void SetIcon(CObjectGL* pIcon, CObjectGL* pPressedIcon, float x = 0.0f, float y = 0.0f);
    void SetIconOffset(float x, float y);
    void SetBounceEffect(BOOL bOn) { m_bBounceEffect = bOn; }
    void ShowBackground(BOOL bShow) { m_bShowBackground = bShow; }
    BOOL IsBackgroundShown() const { return m_bShowBackground; }
    void SetAutoRepeat(BOOL bOn) { m_bAutoRepeat = bOn; }
    void EnableLongPress(BOOL bOn) { m_bLongPress = bOn; }
    void EnableNotifyPress(BOOL bOn) { m_bNotifyPress = bOn; }
    void EnableNotifyRelease(BOOL bOn) { m_bNotifyRelease = bOn; }
    void SetTag(int tag) { m_iTag = tag; }
    void SetTouchScale(float sx, float sy);
    void SetTouchRect(const RECT* pRect);
    void SetPressEffect(BOOL bOn, CTextureGL* pTexture, int width, int height);
    void SetStatus(int status, BOOL bAnimated = FALSE);

    int GetStatus() const { return m_iStatus; }
    BOOL IsSelected() const { return m_bSelected; }
    BOOL HasImage() const { return m_imgUp.HasTexture(); }
    int GetTag() const { return m_iTag; }
    BOOL IsLongPressed() const { return m_bLongPressReached; }
    void ResetLongPress();
    DWORD GetHeldTime() const { return m_dwHeldTime; }
    void GetNativeSize(int size[2]) const {
        size[0] = m_iNativeWidth;
        size[1] = m_iNativeHeight;
    }
    // The state pictures and the press highlight, for owners that tune them.
    CImageGL& GetUpImage() { return m_imgUp; }
    CImageGL& GetDownImage() { return m_imgDown; }
    CImageGL& GetSelectedImage() { return m_imgSelected; }
    CImageGL& GetFourthImage() { return m_imgFourth; }
    CImageGL& GetPressEffectImage() { return m_imgPressEffect; }

    BOOL IsReady() override;
    BOOL HitTest(const TouchPoint* pt) override;
    void SetEnable(BOOL bEnable) override;
    void SetVisible(BOOL bVisible, BOOL bAnimated) override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }

private:
    BOOL IsCaptionDrawn() const { return m_pCaption && m_bShowCaption; }
    BOOL IsNativeSize() const { return m_iWidth == m_iNativeWidth && m_iHeight == m_iNativeHeight; }
    BOOL HasDownImage() const { return m_imgDown.HasTexture(); }
    // The scale-up of a press shown on the button itself when there is no down picture.
    BOOL PressScalesItself() const { return !HasDownImage() && HasImage(); }
    // The x and y scale of the current or the target transform, set at once.
    void SetScaleXYAtOnce(BOOL bFromTarget, float sx, float sy);
    void StartBounce();
    void Release(BOOL bClick);
    // Cuts the caption from its end until it fits; the caption lock is held.
    BOOL FitCaption(int nChars);
    void SetTextScale(const int glyph[2]);

    // Drawing steps, in order.
    void RenderPressEffect();
    void RenderBackground();
    void DrawState(CImageGL& image);
    void DrawStateNinePatch(CTextureGL* pTexture, float r, float g, float b, float mode);
    void DrawFrame(float r, float g, float b, float a);
    void DrawBackgroundOf(int status);
    void RenderCaptions();
    void PlaceText(int alignment, int ox, int oy, int size[2], int* px, int* py) const;
    void RenderIcon();
    void StepHold();
    void FinishPendingNotify();

    CRITICAL_SECTION* m_pCaptionLock;
    CImageGL m_imgUp;
    CImageGL m_imgDown;
    CImageGL m_imgSelected;
    CImageGL m_imgFourth;
    CImageGL m_imgPressEffect;
    int m_iStatus = kNormal;
    DWORD m_dwHeldTime = 0;
    DWORD m_dwTouchDownTick = 0;
    WCHAR* m_pCaption = nullptr;
    WCHAR* m_pSubCaption = nullptr;
    BOOL m_bShowCaption = TRUE;
    int m_iCaptionAlign = 1;
    int m_iSubCaptionAlign = 5;
    TouchPoint m_ptDown;
    int m_iCaptionGlyph[2] = {24, 24};
    int m_iSubCaptionGlyph[2] = {24, 24};
    float m_fFrameColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_fCaptionColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fPressedCaptionColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    CObjectGL* m_pIcon = nullptr;
    CObjectGL* m_pPressedIcon = nullptr;
    BOOL m_bBounceEffect = FALSE;
    BOOL m_bShowBackground = TRUE;
    BOOL m_bSelected = FALSE;
    BOOL m_bLongPressReached = FALSE;
    BOOL m_bArmed = FALSE;
    int m_iNativeWidth = 0;
    int m_iNativeHeight = 0;
    int m_iCaptionOffset[2] = {0, 0};
    int m_iSubCaptionOffset[2] = {0, 0};
    float m_fTouchScale[2] = {1.0f, 1.0f};
    BOOL m_bTouchScaleOff = TRUE;
    float m_fIconPos[2] = {0.0f, 0.0f};
    BOOL m_bTouchRectOff = TRUE;
    RECT m_rcTouch = {};
    BOOL m_bAutoRepeat = FALSE;
    BOOL m_bLongPress = FALSE;
    BOOL m_bNotifyPress = FALSE;
    BOOL m_bNotifyRelease = FALSE;
    BOOL m_bPressEffect = FALSE;
    int m_iTag = 0;
};
