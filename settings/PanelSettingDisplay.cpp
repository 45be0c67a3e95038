/*
 * Sets the display's gamma and its day and night backlight levels, and keeps them in the shared
 * AppConfigData. A slider move reaches HandleControlMSG, which turns the position into a gamma or
 * a level, stores it, applies it and asks the config to save. Both brightness levels are stored at
 * any time, but only the one matching m_bNightMode reaches the backlight. Initialize takes the
 * opposite path for gamma, and UpdateBrightnessSliders for the levels, turning stored values back
 * into slider positions. The two directions must use the same offsets, or the sliders would jump.
 */
#include "PanelSettingDisplay.h"

#include <algorithm>

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "DisplayEscape.h"
#include "GammaRamp.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "vehicle/BacklightLevel.h"

namespace {

constexpr int kPageWidth = 800 - 186;
constexpr int kRussian = 11, kTurkish = 17;
// Slider step 0 stands for level 37 by day and 22 by night, and 15 steps lead up to 52 and 37.
// StoredLevel then turns a day level of 52 into 100.
constexpr int kDayBase = 37, kNightBase = 22, kTopLevel = 52, kFullLevel = 100;
constexpr int kBrightnessSteps = 15;
const float kValueGrey[4] = {0.2f, 0.2f, 0.2f, 1.0f};

float FromTop(int row) {
    return 40.0f + 80.0f * static_cast<float>(row - 1);
}

// 52 or more is full brightness; nothing goes below 22.
int StoredLevel(unsigned level) {
    // The level is unsigned, so a negative number passed in counts as huge and gives full
    // brightness. For example 10 gives 22, 45 stays 45 and 52 gives 100.
    if (level >= kTopLevel)
        return kFullLevel;
    return level < kNightBase ? kNightBase : static_cast<int>(level);
}

} // namespace

// Null when there is no texture manager or it has no config, so callers must test the result
// before use.
AppConfigData* CPanelSettingDisplay::Data() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config ? &config->GetData() : nullptr;
}

void CPanelSettingDisplay::BuildSlider(CSliderGL* pSlider, int idControl, float fromTop, BOOL bThumbOnly) {
    SliderParams params = {668, 667, 640, 0, 0, 200, 16, 0, 0, 0, 0, CSliderScale::kFromLeft, 0};
    pSlider->Initialize(idControl, this, &params, m_pTexManager);
    pSlider->SetPos(m_rows.X(kPageWidth - 126.0f), m_rows.Y(fromTop), 0.0f, FALSE);
    pSlider->SetTextObject(m_pText);
    pSlider->SetShowValue(TRUE);
    pSlider->SetValueTextColor(kValueGrey);
    pSlider->SetNotifyOnMove(TRUE);
    pSlider->SetThumbOnlyTouch(bThumbOnly);
    pSlider->SetNotify(CPanelFade::ToPanel, this);
}

void CPanelSettingDisplay::BuildLabel(int index, const WCHAR* pCaption, int idIcon, float fromTop) {
    const AppConfigData* data = Data();
    const int size = data && data->idLanguage == kRussian ? 20 : CSettingsRows::kCaptionSize;
    m_rows.Row(&m_btnLabels[index], 0, 289, 0, 24, fromTop, pCaption, size, 62, 20);
    m_imgIcons[index].Initialize(idIcon, this, m_rows.Texture(idIcon));
    m_imgIcons[index].SetPos(m_rows.X(62.0f), m_rows.Y(fromTop), 0.0f, FALSE);
    m_imgIcons[index].SetUniformScale(0.65f);
}

BOOL CPanelSettingDisplay::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                      CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                      LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // FromTop(6) is 440, so the height comes to 520, above the minimum of 480.
    const int height = std::max(480, static_cast<int>(FromTop(6)) + 80);
    m_rows.Attach(this, pTexManager, pText, kPageWidth);
    SetSizeWH(m_rows.ScaleX(kPageWidth), m_rows.ScaleY(height), FALSE);
    EnableVerticalScroll(TRUE);
    m_rows.Background(&m_btnBackground, 4);
    AppConfigData* data = Data();
    const DWORD language = data ? data->idLanguage : 0;
    const int size = language == kRussian ? 20 : CSettingsRows::kCaptionSize;
    m_rows.Row(&m_btnScreenHeader, 0, 289, 0, 0, FromTop(1), GetResString(301, -1), size);
    BuildLabel(0, GetResString(256, -1), 682, FromTop(2));
    // Outside Turkish both brightness rows carry the same string 273 and differ by their pictures,
    // 98 and 99.
    BuildLabel(1, language == kTurkish ? u"Gündüz" : GetResString(273, -1), 98, FromTop(3));
    BuildLabel(2, language == kTurkish ? u"Gece" : GetResString(273, -1), 99, FromTop(4));
    BuildSlider(&m_sliGamma, IDC_SETTING_SLI_GAMMA, FromTop(2), TRUE);
    m_sliGamma.SetRange(0, 200);
    m_sliGamma.SetValue(0, FALSE);
    BuildSlider(&m_sliDay, IDC_SETTING_SLI_DAY_BRIGHTNESS, FromTop(3), TRUE);
    BuildSlider(&m_sliNight, IDC_SETTING_SLI_NIGHT_BRIGHTNESS, FromTop(4), FALSE);
    for (CSliderGL* s : {&m_sliDay, &m_sliNight}) {
        s->SetRange(0, kBrightnessSteps);
        s->SetValue(10, FALSE);
    }
    m_rows.Row(&m_btnDefaultHeader, 0, 289, 0, 0, FromTop(5), GetResString(242, -1), size);
    m_rows.Row(&m_btnReset, IDC_SETTING_BTN_DISPLAY_DEFAULT, 289, 241, 40, FromTop(6), GetResString(259, -1),
               size, CSettingsRows::kCaptionInset, 6);
    // The stored gamma reaches the display at every start.
    if (data) {
        if (data->iLCDGammaDefault == 0)
            data->iLCDGammaDefault = kDefaultGamma;
        // A current value of 0 counts as not chosen, so the default is used, and SetGamma then
        // stores it as the current one. Stored values are hundredths and the slider starts at 50
        // of them: 130 gives gamma 1.3 and position 80.
        const int g = data->iLCDGammaCurrent != 0 ? data->iLCDGammaCurrent : data->iLCDGammaDefault;
        SetGamma(g * 0.01);
        m_sliGamma.SetValue(g - 50, FALSE);
    }
    return TRUE;
}

// Sends the ramp to the display without touching the stored gamma; SetGamma does both.
void CPanelSettingDisplay::ApplyGammaRamp(double gamma) {
    const GammaRamp ramp = BuildGammaRamp(gamma);
    DisplayEscape(kDisplayEscapeGammaRamp, kGammaRampBytes, ramp.data(), 0, nullptr);
}

void CPanelSettingDisplay::SetGamma(double gamma) {
    if (AppConfigData* data = Data())
        data->iLCDGammaCurrent = GammaToStored(gamma);
    ApplyGammaRamp(gamma);
}

// The day level is stored in either mode but reaches dwBacklight and the backlight only while
// night mode is off. In night mode a moved day slider leaves the live level alone.
void CPanelSettingDisplay::SetLcdDayModeBrightness(unsigned level) {
    const int stored = StoredLevel(level);
    AppConfigData* data = Data();
    if (data)
        data->iLCDDayModeBrightness = stored;
    if (m_bNightMode)
        return;
    if (data)
        data->dwBacklight = static_cast<DWORD>(stored);
    SetBacklightLevel(stored, 1, 1);
}

void CPanelSettingDisplay::SetLcdNightModeBrightness(unsigned level) {
    const int stored = StoredLevel(level);
    AppConfigData* data = Data();
    if (data)
        data->iLCDNightModeBrightness = stored;
    // The reverse of the day case: while night mode is off the night level is only stored.
    if (!m_bNightMode)
        return;
    if (data)
        data->dwBacklight = static_cast<DWORD>(stored);
    SetBacklightLevel(stored, 1, 1);
}

void CPanelSettingDisplay::UpdateBrightnessSliders() {
    const AppConfigData* data = Data();
    if (!data)
        return;
    // Turns stored levels back into slider steps. By day 45 gives 45 - 37 = 8, and 52 or more,
    // such as the stored 100, gives 15. By night 30 gives 8 and 37 gives 15.
    const auto day = static_cast<unsigned>(data->iLCDDayModeBrightness);
    const auto night = static_cast<unsigned>(data->iLCDNightModeBrightness);
    // A level below the slider's base holds it at its minimum.
    m_sliDay.SetValue(day >= kTopLevel ? kBrightnessSteps : std::max(0, static_cast<int>(day) - kDayBase),
                      FALSE);
    m_sliNight.SetValue(
        night >= kDayBase ? kBrightnessSteps : std::max(0, static_cast<int>(night) - kNightBase), FALSE);
}

CSliderGL* CPanelSettingDisplay::Slider(int idControl) {
    switch (idControl) {
    case IDC_SETTING_SLI_DAY_BRIGHTNESS:
        return &m_sliDay;
    case IDC_SETTING_SLI_NIGHT_BRIGHTNESS:
        return &m_sliNight;
    default:
        return &m_sliGamma;
    }
}

const CSliderGL& CPanelSettingDisplay::GetSlider(int idControl) const {
    return *const_cast<CPanelSettingDisplay*>(this)->Slider(idControl);
}

void CPanelSettingDisplay::HandleControlMSG(int idControl, int, int wPara, LPARAM) {
    switch (idControl) {
    case IDC_SETTING_SLI_GAMMA:
        // The inverse of the mapping in Initialize: position 80 gives 0.8 + 0.5 = 1.3, and the
        // range 0 to 200 covers gamma 0.5 to 2.5.
        SetGamma(wPara * 0.01 + 0.5);
        break;
    case IDC_SETTING_BTN_DISPLAY_DEFAULT:
        // Gamma 1.0 is 100 in stored form and position 50 on the slider. The levels are set before
        // UpdateBrightnessSliders because it reads them back from the config: day 52 is stored as
        // 100, night 37 stays 37, and both sliders land on step 15.
        if (AppConfigData* data = Data())
            data->iLCDGammaDefault = 100;
        SetGamma(1.0);
        m_sliGamma.SetValue(50, FALSE);
        SetLcdDayModeBrightness(kTopLevel);
        SetLcdNightModeBrightness(kDayBase);
        UpdateBrightnessSliders();
        break;
    case IDC_SETTING_SLI_DAY_BRIGHTNESS:
        // The cast makes a negative value huge, so one comparison rejects both ends of the range.
        // Step 15 gives level 52, which is full brightness.
        if (static_cast<unsigned>(wPara) <= kBrightnessSteps)
            SetLcdDayModeBrightness(static_cast<unsigned>(wPara) + kDayBase);
        break;
    case IDC_SETTING_SLI_NIGHT_BRIGHTNESS:
        if (static_cast<unsigned>(wPara) <= kBrightnessSteps)
            SetLcdNightModeBrightness(static_cast<unsigned>(wPara) + kNightBase);
        break;
    default:
        return;
    }
    // The store writes the changed levels back soon, so that they hold over a restart.
    if (CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr)
        config->SaveSoon();
    PlaySoundEffect(0);
}

void CPanelSettingDisplay::Render() {
    if (!BeginRender())
        return;
    CSettingsRows::RenderAll({&m_btnBackground, &m_btnScreenHeader, &m_btnLabels[0], &m_imgIcons[0],
                              &m_sliGamma, &m_btnLabels[1], &m_imgIcons[1], &m_sliDay, &m_btnLabels[2],
                              &m_imgIcons[2], &m_sliNight, &m_btnDefaultHeader, &m_btnReset},
                             m_fAlpha);
    EndRender();
}
