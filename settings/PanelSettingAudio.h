// The audio page (2): key beep, loudness, subwoofer, the three volumes, the equaliser preset button and
// the balance and fader pad. Sound changes go through the audio codec, volumes through the controller;
// the MCU's state items show what it holds.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"
#include "settings/BalanceFaderGL.h"

class CAudioCodecAK7738;

class CPanelSettingAudio : public CPanelGL {
public:
    enum ControlId {
        IDC_SETTING_BALANCE_FADER = 1002,
        IDC_SETTING_SLI_SUBWOOFER = 1014,
        IDC_SETTING_SLI_LOUDNESS = 1017,
        IDC_SETTING_SLI_KEY_BEEP = 1080,
        IDC_SETTING_SLI_VOL_MEDIA = 1136,
        IDC_SETTING_SLI_VOL_NAVI = 1137,
        IDC_SETTING_SLI_VOL_PHONE = 1138,
        IDC_SETTING_BTN_AUDIO_EFFECT = 5002,
    };

    CPanelSettingAudio();
    ~CPanelSettingAudio() override;

    void Render() override;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnMCUCmd(WPARAM wParam, LPARAM lParam) override;
    void OnPhoneCallState(int state, int value) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    // Moves a volume slider: 0 media, 1 phone, 2 navigation; sends and stores nothing.
    void UpdateAudioValue(int kind, int value);
    void SetAudioCodec(CAudioCodecAK7738* pCodec) {
        m_pAudioCodec = pCodec;
    }

    // The preset names of the effect button, by the record's preset (Close for one outside the tables).
    static const WCHAR* PresetName(int preset, DWORD idLanguage);

    CSliderGL& Control(int idControl);
    CBalanceFaderGL& GetPad() {
        return m_pad;
    }
    const WCHAR* GetValueText() const {
        return m_btnPadValue.GetCaption();
    }
    const WCHAR* GetEffectCaption() const {
        return m_btnEffect.GetCaption();
    }
    CButtonGL& GetEffectButton() {
        return m_btnEffect;
    }
    int GetContentHeight() const {
        return m_iContentHeight;
    }

private:
    void UpdateAudioPara(int type, int value);
    void RefreshPadText();
    void OnVolume(int kind, int value);
    float RowY(int row) const;
    void BuildRows();
    void BuildSliders();
    void BuildPad();

    CButtonGL m_lblKeyBeep;
    CSliderGL m_sliKeyBeep;
    CButtonGL m_lblLoudness;
    CSliderGL m_sliLoudness;
    CButtonGL m_lblSubwoofer;
    CSliderGL m_sliSubwoofer;
    CButtonGL m_lblVolume;
    CButtonGL m_lblMedia;
    CSliderGL m_sliMedia;
    CButtonGL m_lblNavi;
    CSliderGL m_sliNavi;
    CButtonGL m_lblPhone;
    CSliderGL m_sliPhone;
    CButtonGL m_lblEffect;
    CButtonGL m_btnEffect;
    CButtonGL m_lblBalance;
    CButtonGL m_btnPadBack;
    CButtonGL m_btnPadValue;
    CBalanceFaderGL m_pad;
    CAudioCodecAK7738* m_pAudioCodec = nullptr;
    CButtonGL m_btnBackground;
    BOOL m_bPhoneCallActive = 0;
    int m_iContentHeight = 0;
    int m_iShownPreset = 0;
};
