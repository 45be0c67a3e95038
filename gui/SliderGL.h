// The toolkit's slider, scroll bar and on/off switch: an integer value in a range shown as a thumb
// on a track, with an optional fill up to the thumb, the value printed on the thumb and two step
// buttons that change it by one. It reports a changed value (code 5, the value as wPara) on release,
// or while dragging when asked to.
#pragma once

#include "ButtonGL.h"
#include "ControlGL.h"
#include "ImageGL.h"
#include "SliderScale.h"

class CTextureGL;

// The record CSliderGL::Initialize reads: 13 32-bit words.
struct SliderParams {
    DWORD idTrackTexture; // 0: none
    DWORD idFillTexture;  // 0: none
    DWORD idThumbTexture; // 0: the thumb has no picture
    DWORD dwReserved1;
    DWORD dwReserved2;
    DWORD dwWidth;
    DWORD dwHeight;
    DWORD bStepButtons;
    DWORD bDefaultFillBar;
    DWORD bDefaultRestBar;
    DWORD bHideTrack;
    DWORD dwOrientation; // CSliderScale::Orientation
    DWORD bSwitchMode;
};
static_assert(sizeof(SliderParams) == 13 * 4, "the slider record is 13 words");

class CSliderGL : public CControlGL {
public:
    // Skin pictures of the step buttons.
    static constexpr int kTexStepDownVertical = 80;
    static constexpr int kTexStepUpVertical = 81;
    static constexpr int kTexStepDownHorizontal = 82;
    static constexpr int kTexStepUpHorizontal = 83;
    static constexpr int kTexStepButton = 85;
    static constexpr int kTexStepButtonPressed = 86;
    // Step buttons hide this long after their last use, when they hide at all.
    static constexpr DWORD kStepButtonsShowMs = 5000;
    // The step buttons' width (or height) that the slider makes room for.
    static constexpr int kStepButtonSide = 64;

    CSliderGL();
    ~CSliderGL() override;

    BOOL IsReady() override;
    BOOL HitTest(const TouchPoint* pt) override;
    void SetEnable(BOOL bEnable) override;
    void SetPos(float x, float y, float z, BOOL bAnimated) override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
    BOOL OnMessage(void*) override { return FALSE; }

    using CControlGL::Initialize;
    // Without a record the slider is 64 x 320 with no pictures. Always 1.
    BOOL Initialize(int id, CControlGL* pParent, const SliderParams* pParams, CTexManagerGL* pTexManager);

    void SetRange(int minimum, int maximum) { m_scale.SetRange(minimum, maximum); }
    int GetMinimum() const { return m_scale.GetMinimum(); }
    int GetMaximum() const { return m_scale.GetMaximum(); }
    void SetValue(int value, BOOL bFromUser);
    int GetValue() const { return m_iValue; }
    void StepValue(int delta);
    // The thumb covers this share of the track (0.15 at least when enforced, 1.0 at most).
    void SetThumbRatio(float ratio, BOOL bEnforceMinimum);

    void SetShowValue(BOOL b) { m_bShowValue = b; }
    void SetShowThumb(BOOL b) { m_bShowThumb = b; }
    void SetStretchTrack(BOOL b) { m_bStretchTrack = b; }
    void SetNotifyOnMove(BOOL b) { m_bNotifyOnMove = b; }
    void SetThumbOnlyTouch(BOOL b) { m_bThumbOnlyTouch = b; }
    void SetAutoHideStepButtons(BOOL b);
    void SetValueTextColor(const float* rgba);

    BOOL HitTestStepUp(const TouchPoint* pt);
    BOOL HitTestStepDown(const TouchPoint* pt);

    int GetOrientation() const { return m_iOrientation; }
    BOOL HasStepButtons() const { return m_bStepButtons; }
    BOOL IsSwitchMode() const { return m_bSwitchMode; }
    float GetThumbScale() const { return m_fThumbScale; }
    void GetTouchRect(RECT& out) const { out = m_rcTouch; }
    CButtonGL& GetThumb() { return m_thumb; }
    CButtonGL& GetIncreaseButton() { return m_btnIncrease; }
    CButtonGL& GetDecreaseButton() { return m_btnDecrease; }

private:
    BOOL ThumbHasImage() { return m_thumb.HasImage(); }
    // t: the thumb's length along the track with its scale, truncated.
    int ThumbLength() const;
    CSliderScale::Thumb ThumbMetrics() const;
    void SetValueFromPoint(const TouchPoint* pt);
    void ShowStepButtons();
    void ReportChange();
    void InitStepButtons();
    void PlaceStepButtons(float z);

    void RenderTrack(float b, float a);
    void RenderFill(float b, float a);
    void RenderDefaultBars(float a);
    void RenderThumb(float b, float a);
    void RenderValue();
    void RenderStepButtons(float a);

    CButtonGL m_thumb;
    float m_fThumbScale = 1.0f;
    int m_iValue = 0;
    CSliderScale m_scale;
    int m_iOrientation = CSliderScale::kFromLeft;
    BOOL m_bStepButtons = FALSE;
    BOOL m_bDefaultFillBar = FALSE;
    BOOL m_bDefaultRestBar = FALSE;
    BOOL m_bShowValue = FALSE;
    BOOL m_bAutoHideStepButtons = FALSE;
    BOOL m_bShowTrack = TRUE;
    BOOL m_bShowThumb = TRUE;
    DWORD m_dwStepButtonsShownAt = 0;
    BOOL m_bStretchTrack = FALSE;
    BOOL m_bThumbRatioSet = FALSE;
    BOOL m_bSwitchMode = FALSE;
    RECT m_rcTouch = {};
    BOOL m_bChanged = FALSE;
    CTextureGL* m_pTrackTexture = nullptr;
    CTextureGL* m_pFillTexture = nullptr;
    CButtonGL m_btnIncrease;
    CButtonGL m_btnDecrease;
    CImageGL m_imgIncrease;
    CImageGL m_imgDecrease;
    float m_fValueTextColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    BOOL m_bNotifyOnMove = FALSE;
    BOOL m_bThumbOnlyTouch = FALSE;
};
