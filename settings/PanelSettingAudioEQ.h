// The graphic equaliser page (27): ten band sliders over a wheel of nine presets. The preset that comes
// to rest in the middle of the wheel is applied; moving a band turns the curve into the User preset.
// Bands reach the DSP only through the audio codec; the preset and the User curve live in the record.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"
#include "settings/EqPresetTables.h"

class CAudioCodecAK7738;

class CPanelSettingAudioEQ : public CPanelGL {
public:
    // Band sliders take consecutive ids from 5004 up, one for each band, so with ten bands 5004 to
    // 5013 are in use.
    enum ControlId { IDC_SETTING_BTN_EQ_BACK = 5003, IDC_SETTING_SLI_EQ_BAND = 5004 };
    static constexpr UINT_PTR kRestoreTimerId = 201;
    static constexpr UINT kRestoreTimerMs = 1500;

    CPanelSettingAudioEQ();
    ~CPanelSettingAudioEQ() override;

    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnPhoneCallState(int state, int value) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    // Keeps the pointer without owning it. Null is allowed: the page then works on the record and
    // the sliders alone.
    void SetAudioCodec(CAudioCodecAK7738* pCodec) {
        m_pAudioCodec = pCodec;
    }

    void SetEQType(int t);
    void SetBandPosition(int band, int position);
    void SetWheelTarget(float offset, BOOL bAnimate);
    BOOL RestoreGEQSetting();
    static void CALLBACK RestoreTimerProc(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
    static void CALLBACK OnNotify(int id, int msg, int para, LPARAM lParam, void* pContext);

    int GetWheelPos() const {
        return m_iWheelPos;
    }
    int GetWheelTarget() const {
        return m_iWheelTarget;
    }
    BOOL IsFromAudioPage() const {
        return m_bFromAudioPage;
    }
    // The band must be from 0 to eq::kBands - 1; it indexes the array directly.
    const CSliderGL& GetBandSlider(int band) const {
        return m_sliBands[band];
    }
    CSliderGL& BandSlider(int band) {
        return m_sliBands[band];
    }
    const CButtonGL& GetPresetButton(int preset) const {
        return m_btnPresets[preset];
    }

private:
    int PageWidth() const;
    int PageX(int screenX) const;
    void BuildBands();
    void BuildPresets();
    void LoadUserRow();
    void RenderTitles();
    void RenderWheel();
    void ApplyBand(int band, int position);

    CAudioCodecAK7738* m_pAudioCodec = nullptr;
    CButtonGL m_btnBack;
    // Index of the preset that stands in the middle when the wheel position is 0.
    int m_iWheelCentre = 4;
    CImageGL m_imgHighlight;
    CButtonGL m_btnPresets[eq::kPresets];
    CButtonGL m_btnBackground;
    CSliderGL m_sliBands[eq::kBands];
    CButtonGL m_btnBandLabels[eq::kBands];
    BOOL m_bWheelTouch = 0;
    BOOL m_bWheelDrag = 0;
    // Set on release and cleared when the chosen button stops in the middle, which is the moment
    // the preset is applied.
    BOOL m_bApplyAtRest = 0;
    // Wheel position at touch-down; drag and tap targets are both worked out from it, as the wheel
    // may still be moving under the finger.
    int m_iTouchDownWheelPos = 0;
    int m_iTouchDownX = 0;
    DWORD m_dwWheelTouchDownTick = 0;
    // Time of the last drag movement, kept past the release so that a touch just after it is not
    // taken for a tap.
    DWORD m_dwLastDragTick = 0;
    // Limits for the target in panel pixels; positive values bring lower-numbered presets to the
    // middle.
    int m_iWheelMax = 480;
    int m_iWheelMin = -480;
    BOOL m_bWheelAnimating = 0;
    // The position being drawn; it follows m_iWheelTarget by one step per frame, or jumps to it
    // when no animation is asked for.
    int m_iWheelPos = 480;
    int m_iWheelTarget = 480;
    BOOL m_bFromAudioPage = 0;
    BOOL m_bPhoneCallActive = 0;
};
