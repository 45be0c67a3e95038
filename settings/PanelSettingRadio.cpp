/*
 * Lays out the radio rows and passes values between their controls and the tuner. Initialize
 * builds the controls and sets the switches and the region from the settings record, while the
 * stop level sliders wait in the middle for the tuner's report. User input goes through
 * HandleControlMSG as radio commands, and the tuner's items come back through OnMCUCmd, which
 * moves the level sliders and renames the region button. Both directions use the same zero
 * offsets, so they must change together. The AF stop level is the exception, since it is kept in
 * the record alone.
 */
#include "PanelSettingRadio.h"

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "PanelSettingRadioRegion.h"
#include "radio/PanelRadioWrapper.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "vehicle/CommanderEx.h"
#include "windebug.h"

namespace {

constexpr int kPageWidth = 800 - 186;
constexpr float kTopRowY = 200.0f;
constexpr float kRowStep = 64.0f;
constexpr int kRowHeight = 60;
// The page is 614 wide, so this is 307 - 130 = 177. The switches sit 40 to the right of it at 217,
// the level sliders and the region button 30 to the left at 147.
constexpr float kControlX = kPageWidth / 2.0f - 130.0f;
constexpr int kRegionPage = 25, kPTYPage = 15;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kAccent[4] = {0.18f, 0.77f, 0.9f, 1.0f};
// The rows top to bottom: their caption and whether it heads a group.
enum Row { kSeekQuality, kFM, kAM, kReset, kRegion, kRdsHeading, kRds, kAF, kTA };

// Gives an empty string for a missing text, so a caption is never set from null.
const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

} // namespace

// Null when there is no texture manager or it has no config, so every caller checks the result or
// falls back to defaults.
CAppConfig* CPanelSettingRadio::Config() const {
    return m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
}

// Y grows upwards, so later rows get smaller values: row 0 is at 200 and the last, row 8, at 200 -
// 512 = -312. The Row value is also the index into m_btnLabels, so a new row needs kRows raised as
// well.
float CPanelSettingRadio::RowY(int row) const {
    return kTopRowY - kRowStep * static_cast<float>(row);
}

// A heading has no background and uses the accent colour, other rows are white on a texture. At a
// height of 60 and a step of 64, neighbouring rows are 4 apart.
void CPanelSettingRadio::BuildLabel(CButtonGL& label, int row, const WCHAR* pText, BOOL bHeading) {
    label.Initialize(0, this, bHeading ? nullptr : CTexManagerGL::TextureOf(m_pTexManager, 606));
    label.SetTextObject(m_pText);
    label.ShowBackground(!bHeading);
    label.SetCaption(pText);
    label.SetCaptionAlign(2, 24, 0);
    label.SetCaptionColor(bHeading ? kAccent : kWhite, bHeading ? kAccent : kWhite);
    label.SetSizeWH(kPageWidth - 20, kRowHeight, FALSE);
    label.SetPos(0.0f, RowY(row), 0.0f, FALSE);
}

// A switch is a slider whose range is 0 to kSwitchOn, with off at one end and on at the other. It
// therefore reports 0 or 10 rather than a BOOL, and HandleControlMSG reduces this to 0 or 1.
void CPanelSettingRadio::BuildSwitch(CSliderGL& slider, int row, int idControl, BOOL bOn) {
    SliderParams params = {642, 641, 640, 0, 0, 116, 64, 0, 1, 1, 0, 0, 1};
    slider.Initialize(idControl, this, &params, m_pTexManager);
    slider.SetRange(0, kSwitchOn);
    slider.SetValue(bOn ? kSwitchOn : 0, FALSE);
    slider.SetPos(kControlX + 40.0f, RowY(row), 0.0f, FALSE);
    slider.SetNotify(CPanelFade::ToPanel, this);
}

// The slider works in steps of -5 to 5 around the tuner's middle level. It stands at 0 until
// OnMCUCmd delivers the real one.
void CPanelSettingRadio::BuildLevel(CSliderGL& slider, int row, int idControl) {
    SliderParams params = {0, 0, 0, 0, 0, 260, 44, 1, 1, 1, 0, 0, 0};
    slider.Initialize(idControl, this, &params, m_pTexManager);
    slider.SetRange(-5, 5);
    slider.SetValue(0, FALSE);
    slider.SetPos(kControlX - 30.0f, RowY(row), 0.0f, FALSE);
    slider.SetNotify(CPanelFade::ToPanel, this);
}

BOOL CPanelSettingRadio::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                    CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                    LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // The height follows from the last row: 64 * 9 + 40 = 616. A row added after kTA has to take
    // its place as the last one here and in Render.
    SetSizeWH(kPageWidth, static_cast<int>(kRowStep) * (kTA + 1) + 40, FALSE);
    EnableVerticalScroll(TRUE);
    // kReset gets no label because its button fills the row. Its entry in the array stays without
    // a texture or caption, and Render must skip it.
    BuildLabel(m_btnLabels[kSeekQuality], kSeekQuality, Res(186), TRUE);
    BuildLabel(m_btnLabels[kFM], kFM, Res(187), FALSE);
    BuildLabel(m_btnLabels[kAM], kAM, Res(188), FALSE);
    BuildLabel(m_btnLabels[kRegion], kRegion, Res(190), FALSE);
    BuildLabel(m_btnLabels[kRdsHeading], kRdsHeading, u"RDS", TRUE);
    BuildLabel(m_btnLabels[kRds], kRds, Res(195), FALSE);
    BuildLabel(m_btnLabels[kAF], kAF, u"AF", FALSE);
    BuildLabel(m_btnLabels[kTA], kTA, u"TA", FALSE);
    BuildLevel(m_sliFM, kFM, IDC_RADIO_SLI_FM_LEVEL);
    BuildLevel(m_sliAM, kAM, IDC_RADIO_SLI_AM_LEVEL);
    // Both buttons share their look and differ in id, width and place: reset spans the row at 594,
    // region is 300 wide and lies over the right part of its label.
    for (CButtonGL* b : {&m_btnReset, &m_btnRegion}) {
        const BOOL reset = b == &m_btnReset;
        b->Initialize(reset ? IDC_RADIO_BTN_RESET : IDC_RADIO_BTN_REGION, this,
                      CTexManagerGL::TextureOf(pTexManager, 289), nullptr,
                      CTexManagerGL::TextureOf(pTexManager, 241));
        b->SetTextObject(m_pText);
        b->SetCaptionAlign(5);
        b->SetCaptionColor(kWhite, kWhite);
        b->SetCaptionSize(22, 16);
        b->SetSizeWH(reset ? kPageWidth - 20 : 300, kRowHeight - 4, FALSE);
        b->SetPos(reset ? 0.0f : kControlX - 30.0f, RowY(reset ? kReset : kRegion), 0.0f, FALSE);
        b->SetNotify(CPanelFade::ToPanel, this);
    }
    m_btnReset.SetCaption(Res(189));
    CAppConfig* config = Config();
    // Stands in for the record when there is no config, so the switches start from default values.
    // Otherwise data refers to the live record, not to a copy.
    const AppConfigData empty{};
    const AppConfigData& data = config ? config->GetData() : empty;
    BuildSwitch(m_sliRDS, kRds, IDC_RADIO_SLI_RDS, data.bRadioRDS);
    BuildSwitch(m_sliAF, kAF, IDC_RADIO_SLI_AF, data.bRadioAF);
    BuildSwitch(m_sliTA, kTA, IDC_RADIO_SLI_TA, data.bRadioTA);
    // Has to follow the building of all three switches, since it also enables or greys AF and TA.
    UpdateRDS(data.bRadioRDS);
    // A level of 0 counts as never set and is replaced by the default of 70.
    if (config && config->GetData().dwStopLevelAF == 0)
        config->GetData().dwStopLevelAF = kDefaultAFStopLevel;
    UpdateRegionDisplay(static_cast<int>(data.idRadioRegion));
    return TRUE;
}

void CPanelSettingRadio::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    // The region page may have changed the record since this page was last shown, so the caption
    // is taken from it again.
    if (CAppConfig* config = Config())
        UpdateRegionDisplay(static_cast<int>(config->GetData().idRadioRegion));
}

// The tuner's regions 0 and 2 show the combined caption while the combined choice is stored.
void CPanelSettingRadio::UpdateRegionDisplay(int iRegion) {
    NKDbgPrintfW(u"MSG:[CPanelSettingRadio::UpdateRegionDisplay]: dwRegion%d\r\n", iRegion);
    CAppConfig* config = Config();
    const DWORD stored = config ? config->GetData().idRadioRegion : 0;
    // Both 4 and 15 in the record stand for the combined choice. With 15 stored, a tuner region of
    // 2 is shown as 4, but with 2 stored it stays 2, and region 1 is shown as 1 in either case.
    if ((iRegion == 0 || iRegion == 2) && (stored == 4 || stored == 15))
        iRegion = 4;
    WCHAR caption[96];
    // If no caption is found for the region, the button keeps the one it had.
    if (CPanelSettingRadioRegion::Caption(iRegion, config ? config->GetData().idLanguage : 0, caption, 96))
        m_btnRegion.SetCaption(caption);
}

// Any value but 0 means on. AF and TA are only enabled or greyed and keep their own positions, so
// they show the same choice when RDS returns.
void CPanelSettingRadio::UpdateRDS(int iState) {
    NKDbgPrintfW(u" @@@@ UpdateRDS state :%d\r\n", iState);
    m_sliRDS.SetValue(iState ? kSwitchOn : 0, FALSE);
    m_sliAF.SetEnable(iState != 0);
    m_sliTA.SetEnable(iState != 0);
}

void CPanelSettingRadio::UpdateFMStopLevel(int iLevel) {
    NKDbgPrintfW(u"MSG:[CPanelSettingRadio::UpdateFMStopLevel]: dwLevel:%d \r\n", iLevel);
    // The reverse of the offset added when sending: a tuner level of 26 puts the slider at 3, and
    // 23 puts it in the middle.
    m_sliFM.SetValue(iLevel - kFMLevelZero, FALSE);
}

void CPanelSettingRadio::UpdateAMStopLevel(int iLevel) {
    NKDbgPrintfW(u"MSG:[CPanelSettingRadio::UpdateAMStopLevel]: dwLevel:%d \r\n", iLevel);
    m_sliAM.SetValue(iLevel - kAMLevelZero, FALSE);
}

// Items 54 and 55 are the FM and AM stop levels the tuner keeps (commands 53 and 54 set them).
void CPanelSettingRadio::OnMCUCmd(WPARAM wParam, LPARAM lParam) {
    auto* link = reinterpret_cast<CCommanderEx*>(lParam);
    if (!link)
        return;
    // A value up to 0xffff names no single item, so all three displays are refreshed from the
    // link.
    if (wParam <= 0xffff) {
        UpdateRegionDisplay(link->GetItem(16));
        UpdateFMStopLevel(link->GetItem(54));
        UpdateAMStopLevel(link->GetItem(55));
        return;
    }
    // Above that, the rest after taking off 0x10000 is the number of the item that changed:
    // 0x10036 is item 54, the FM level. Other items do not concern this page.
    switch (wParam - 0x10000) {
    case 16:
        UpdateRegionDisplay(link->GetItem(16));
        break;
    case 54:
        UpdateFMStopLevel(link->GetItem(54));
        break;
    case 55:
        UpdateAMStopLevel(link->GetItem(55));
        break;
    default:
        break;
    }
}

// For the switches wPara is used only as zero or not zero, for the levels it is the signed slider
// position. The RDS, AF and TA choices are sent to the radio and not written to the record here.
void CPanelSettingRadio::HandleControlMSG(int idControl, int, int wPara, LPARAM) {
    const int on = wPara != 0;
    CAppConfig* config = Config();
    switch (idControl) {
    case IDC_RADIO_SLI_AF:
        SendRadioCommand(RADIO_CMD_SET_AF, on);
        break;
    case IDC_RADIO_SLI_TA:
        SendRadioCommand(RADIO_CMD_SET_TA, on);
        break;
    case IDC_RADIO_SLI_RDS:
        // This command takes the state on top of 0x10000, so off is 0x10000 and on is 0x10001. The
        // two dependent switches follow at once without waiting for UpdateRDS.
        SendRadioCommand(RADIO_CMD_ENABLE_RDS, 0x10000 + on);
        m_sliAF.SetEnable(on);
        m_sliTA.SetEnable(on);
        break;
    case IDC_RADIO_SLI_FM_LEVEL:
        NKDbgPrintfW(u"MSG:[CPanelSettingRadio::SetFMStopLevel]: dwLevel:%d\r\n", wPara);
        // Positions -5 to 5 become levels 18 to 28. The AM slider does the same around 45, giving
        // 40 to 50.
        SendRadioCommand(RADIO_CMD_SET_FM_STOP_LEVEL, wPara + kFMLevelZero);
        break;
    case IDC_RADIO_SLI_AM_LEVEL:
        SendRadioCommand(RADIO_CMD_SET_AM_STOP_LEVEL, wPara + kAMLevelZero);
        break;
    case IDC_RADIO_BTN_RESET:
        // The sliders are not moved here. They follow when the tuner reports its new levels to
        // OnMCUCmd.
        SendRadioCommand(RADIO_CMD_RESET_STOP_LEVELS, 0);
        NKDbgPrintfW(u"MSG:[CPanelSettingRadio::SetAFStopLevel]: [%d] \r\n", kDefaultAFStopLevel);
        if (config)
            config->GetData().dwStopLevelAF = kDefaultAFStopLevel;
        break;
    case IDC_RADIO_BTN_REGION:
        SwitchPage(10, -1, 1, kRegionPage, nullptr, 0);
        break;
    case IDC_RADIO_BTN_PTY:
        SwitchPage(10, -1, 1, kPTYPage, nullptr, 0);
        break;
    case IDC_RADIO_341:
        SendRadioCommand(14, on);
        break;
    case IDC_RADIO_343:
        SendRadioCommand(20, on);
        break;
    // One step is worth 2 and position 0 gives 2 * 35 = 70, the same as kDefaultAFStopLevel, while
    // 3 gives 76. Only the record changes, no radio command is sent.
    case IDC_RADIO_SLI_AF_LEVEL:
        NKDbgPrintfW(u"MSG:[CPanelSettingRadio::SetAFStopLevel]: [%d] \r\n", 2 * (wPara + 35));
        if (config)
            config->GetData().dwStopLevelAF = static_cast<DWORD>(2 * (wPara + 35));
        break;
    default:
        return;
    }
    PlaySoundEffect(0);
}

// Never returns null: an id that belongs to none of the other four sliders gives the RDS switch.
CSliderGL* CPanelSettingRadio::SliderOf(int idControl) {
    switch (idControl) {
    case IDC_RADIO_SLI_FM_LEVEL:
        return &m_sliFM;
    case IDC_RADIO_SLI_AM_LEVEL:
        return &m_sliAM;
    case IDC_RADIO_SLI_AF:
        return &m_sliAF;
    case IDC_RADIO_SLI_TA:
        return &m_sliTA;
    default:
        return &m_sliRDS;
    }
}

const CSliderGL& CPanelSettingRadio::Slider(int idControl) const {
    // The cast lets the const getter share the lookup above. Nothing is changed through it, and
    // the caller gets a const reference.
    return *const_cast<CPanelSettingRadio*>(this)->SliderOf(idControl);
}

void CPanelSettingRadio::Render() {
    // If rendering cannot begin, nothing is drawn and EndRender is not called either.
    if (!BeginRender())
        return;
    for (int row = 0; row <= kTA; ++row) {
        if (row == kReset) // the reset button is the row
            continue;
        m_btnLabels[row].SetAlpha(m_fAlpha, FALSE);
        m_btnLabels[row].Render();
    }
    // Drawn after the labels so that the controls lie over the row backgrounds. Each takes the
    // page's alpha on every pass, which makes it fade together with the page.
    for (CControlGL* c : std::initializer_list<CControlGL*>{&m_btnReset, &m_btnRegion, &m_sliFM, &m_sliAM,
                                                            &m_sliRDS, &m_sliAF, &m_sliTA}) {
        c->SetAlpha(m_fAlpha, FALSE);
        c->Render();
    }
    EndRender();
}
