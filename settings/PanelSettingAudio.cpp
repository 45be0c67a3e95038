/*
 * Lays out a scrolling page of sound controls and keeps them in step with three sources: the
 * stored settings record, the audio codec and the MCU. User input arrives in HandleControlMSG,
 * which passes sound changes to the codec and sends volumes to the main window through OnVolume.
 * MCU state arrives in OnMCUCmd and moves the controls through UpdateAudioPara. Initialize has to
 * run first, because the build steps and later handlers read the record through m_pTexManager. The
 * codec pointer may be null, and its uses are guarded.
 */
#include "PanelSettingAudio.h"

#include <algorithm>

#include "base/ScreenMetrics.h"
#include "home/PanelFade.h"
#include "settings/EqPresetTables.h"
#include "settings/SettingsRowBuilder.h"
#include "shell/EqPresetNames.h"
#include "shell/GUI_Quillon.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/AudioCodecAK7738.h"
#include "vehicle/Commander.h"

using namespace settings_rows;

namespace {

constexpr DWORD kTurkish = 17;
constexpr DWORD kChinese = 11;
// The pad works in -7..7 while the codec and the MCU items use 0..14, so this value is added on
// the way out and subtracted on the way in: -7 becomes 0, 0 becomes 7, 7 becomes 14.
constexpr int kPadRange = 7;
constexpr int kVolumeMax = 32;
constexpr int kSubwooferMax = 14;
const float kValueColour[4] = {0.2f, 0.2f, 0.2f, 1.0f};
// Indexed by preset number, so the order must match the eq tables and each preset needs a name; a
// gap would be a null pointer.
const WCHAR* const kTurkishPresets[eq::kPresets] = {u"Kapalı", u"Kullanıcı",  u"Pop",  u"Blues", u"Klasik",
                                                    u"Caz",    u"Elektronik", u"Rock", u"Yerel"};
// MCU state items.
constexpr int kItemBalance = 46;
constexpr int kItemFader = 47;
constexpr int kItemSubwoofer = 50;
constexpr int kItemLoudness = 52;

// Width left for the page once the side menu is taken off the screen.
int Wc() {
    return static_cast<int>(ScreenWidth - kSideMenu * Sx());
}
// Scaled row height, also used as the distance between rows and as the pad's margin.
int R() {
    return static_cast<int>(80 * Sy());
}

} // namespace

CPanelSettingAudio::CPanelSettingAudio() = default;
CPanelSettingAudio::~CPanelSettingAudio() = default;

// The preset is validated before it indexes either table. A null entry in the general table gives
// an empty caption instead of a null pointer.
const WCHAR* CPanelSettingAudio::PresetName(int preset, DWORD idLanguage) {
    preset = eq::ValidPreset(preset);
    if (idLanguage == kTurkish)
        return kTurkishPresets[preset];
    const WCHAR* name = GetEqPresetNames()[preset];
    return name ? name : u"";
}

// Centre of a row, with y measured upwards from the middle of the screen. The 40 is half a row, so
// row 0 touches the top edge. With a height of 600 and a scale of 1, row 0 is at 260, row 1 at 180
// and row 8 at -380.
float CPanelSettingAudio::RowY(int row) const {
    return ScreenHeight / 2.0f - 40 * Sy() - static_cast<float>(row * R());
}

// An id that matches no case yields the key beep slider, so callers must pass a slider id of this
// page.
CSliderGL& CPanelSettingAudio::Control(int idControl) {
    switch (idControl) {
    case IDC_SETTING_SLI_LOUDNESS:
        return m_sliLoudness;
    case IDC_SETTING_SLI_SUBWOOFER:
        return m_sliSubwoofer;
    case IDC_SETTING_SLI_VOL_MEDIA:
        return m_sliMedia;
    case IDC_SETTING_SLI_VOL_PHONE:
        return m_sliPhone;
    case IDC_SETTING_SLI_VOL_NAVI:
        return m_sliNavi;
    default:
        return m_sliKeyBeep;
    }
}

BOOL CPanelSettingAudio::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                    CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                    LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    const int H = ScreenHeight;
    SetSizeWH(Wc(), H, FALSE);
    EnableVerticalScroll(TRUE);
    // Four screens tall and centred one screen down, so it reaches from H to -3H and still lies
    // behind the rows when the page scrolls.
    BuildLabel(&m_btnBackground, this, pTexManager, nullptr, 0, 65, 65, nullptr, Wc(), 4 * H, 0.0f,
               static_cast<float>(-H));
    m_btnBackground.SetEnable(FALSE);
    BuildRows();
    BuildSliders();
    BuildPad();
    // Must follow BuildPad, which computes m_iContentHeight. The max keeps the page at least one
    // screen tall.
    SetSizeWH(Wc(), std::max(H, m_iContentHeight), FALSE);
    return TRUE;
}

void CPanelSettingAudio::BuildRows() {
    const AppConfigData& data = Data(m_pTexManager);
    const int size = data.idLanguage == kChinese ? 20 : static_cast<int>(22 * Sx());
    const int indent = static_cast<int>(40 * Sx());
    struct Row {
        CButtonGL* label;
        int row;
        int text;
        BOOL indented;
    };
    // The row number sets the position, not the order in this table: phone is row 5 and sits above
    // navigation in row 6. Row 8 is left for the effect button.
    const Row rows[] = {{&m_lblKeyBeep, 0, 250, 0}, {&m_lblLoudness, 1, 168, 0}, {&m_lblSubwoofer, 2, 234, 0},
                        {&m_lblVolume, 3, 243, 0},  {&m_lblMedia, 4, 12, 1},     {&m_lblNavi, 6, 261, 1},
                        {&m_lblPhone, 5, 91, 1},    {&m_lblEffect, 7, 170, 0}};
    for (const Row& r : rows) {
        // An indented row loses the indent in width and shifts right by half of it, so only its
        // left edge moves. With a width of 800 and an indent of 40 it spans -360 to 400 instead of
        // -400 to 400.
        const int w = r.indented ? Wc() - indent : Wc();
        BuildLabel(r.label, this, m_pTexManager, m_pText, 0, 289, 0, GetResString(r.text, -1), w, R(),
                   r.indented ? indent / 2.0f : 0.0f, RowY(r.row));
        r.label->SetCaptionAlign(2, static_cast<int>(22 * Sx()), 0);
        r.label->SetCaptionSize(size, size * 8 / 10);
    }
    BuildLabel(&m_btnEffect, this, m_pTexManager, m_pText, IDC_SETTING_BTN_AUDIO_EFFECT, 289, 241,
               PresetName(data.iEQType, data.idLanguage), Wc() - indent, R(), indent / 2.0f, RowY(8));
    m_btnEffect.SetCaptionAlign(2, static_cast<int>(22 * Sx()), 0);
    m_btnEffect.SetCaptionSize(size, size * 8 / 10);
    m_btnEffect.SetNotify(CPanelFade::ToPanel, this);
    // Render compares against this, so the caption is set again only when the preset changes.
    m_iShownPreset = data.iEQType;
    BuildLabel(&m_lblBalance, this, m_pTexManager, m_pText, 0, 0, 0, GetResString(177, -1), Wc(),
               static_cast<int>(40 * Sy()), 0.0f, RowY(9));
    m_lblBalance.SetCaptionAlign(2, static_cast<int>(22 * Sx()), 0);
    m_lblBalance.SetCaptionSize(size, size * 8 / 10);
    // Shares row 9 with the balance title; the different caption alignments keep the two texts
    // apart.
    BuildLabel(&m_btnPadValue, this, m_pTexManager, m_pText, 0, 0, 0, u"0/0", Wc(),
               static_cast<int>(40 * Sy()), 0.0f, RowY(9));
    m_btnPadValue.SetCaptionAlign(4, -20, 0);
    m_btnPadValue.SetCaptionSize(size, size * 8 / 10);
}

void CPanelSettingAudio::BuildSliders() {
    const AppConfigData& data = Data(m_pTexManager);
    const float switchX = Wc() / 2.0f - 70 * Sx();
    BuildSwitch(&m_sliKeyBeep, this, m_pTexManager, IDC_SETTING_SLI_KEY_BEEP, switchX, RowY(0),
                data.bKeyBeep);
    // Loudness and subwoofer have no value in the record, so they start at zero and take their
    // real values from the MCU state.
    BuildSwitch(&m_sliLoudness, this, m_pTexManager, IDC_SETTING_SLI_LOUDNESS, switchX, RowY(1), FALSE);
    const SliderParams params = {
        668, 667, 640, 0, 0, static_cast<DWORD>(200 * Sx()), static_cast<DWORD>(16 * Sy()), 0, 0, 0, 0, 0, 0};
    struct Bar {
        CSliderGL* slider;
        int id;
        int row;
        int maximum;
        int value;
    };
    const Bar bars[] = {
        {&m_sliSubwoofer, IDC_SETTING_SLI_SUBWOOFER, 2, kSubwooferMax, 0},
        {&m_sliMedia, IDC_SETTING_SLI_VOL_MEDIA, 4, kVolumeMax, static_cast<int>(data.dwVolMedia)},
        {&m_sliNavi, IDC_SETTING_SLI_VOL_NAVI, 6, kVolumeMax, static_cast<int>(data.dwVolGPS)},
        {&m_sliPhone, IDC_SETTING_SLI_VOL_PHONE, 5, kVolumeMax, static_cast<int>(data.dwVolBluetooth)},
    };
    for (const Bar& b : bars) {
        BuildSlider(b.slider, this, m_pTexManager, b.id, params, 0, b.maximum, b.value);
        b.slider->SetShowValue(TRUE);
        b.slider->SetValueTextColor(kValueColour);
        b.slider->SetPos(Wc() / 2.0f - 126 * Sx(), RowY(b.row), 0.0f, FALSE);
    }
}

// Places the pad below the last row and derives the content height from it, so it has to run
// before the final sizing in Initialize.
void CPanelSettingAudio::BuildPad() {
    const int H = ScreenHeight;
    const int padH = static_cast<int>(280 * Sy());
    const float padY = RowY(9) - 100 * Sy() - static_cast<float>(R());
    BuildLabel(&m_btnPadBack, this, m_pTexManager, nullptr, 0, 670, 670, nullptr, Wc() / 2, padH, 0.0f, padY);
    m_pad.Initialize(IDC_SETTING_BALANCE_FADER, this, m_pTexManager, m_pText);
    m_pad.SetSizeWH(Wc() / 2, padH, FALSE);
    m_pad.SetMargin(R());
    m_pad.SetRanges(-kPadRange, kPadRange, -kPadRange, kPadRange);
    m_pad.SetPos(0.0f, padY, 0.0f, FALSE);
    m_pad.SetValue(0, 0, FALSE);
    m_pad.SetNotify(CPanelFade::ToPanel, this);
    // Distance from the top of the screen to the pad's lower edge, plus 20. With a height of 600
    // and a scale of 1, padY is -640, giving 300 + 640 + 140 + 20 = 1100.
    m_iContentHeight = static_cast<int>(H / 2.0f - padY + padH / 2 + 20);
}

// A call locks loudness, subwoofer, media, navigation and the effect button. Phone volume, key
// beep and the pad stay usable.
void CPanelSettingAudio::OnPhoneCallState(int state, int) {
    m_bPhoneCallActive = state;
    NKDbgPrintfW(u"MSG:[%s]: m_bPhoneCallActive %d \r\n", u"CPanelSettingAudio::OnPhoneCallState", state);
    const BOOL enable = !state;
    m_sliLoudness.SetEnable(enable);
    m_sliSubwoofer.SetEnable(enable);
    m_sliMedia.SetEnable(enable);
    m_sliNavi.SetEnable(enable);
    m_btnEffect.SetEnable(enable);
}

void CPanelSettingAudio::UpdateAudioValue(int kind, int value) {
    // The order media, phone, navigation is the meaning of kind; OnVolume and OnEnterPanel use the
    // same order and must change with it.
    CSliderGL* sliders[3] = {&m_sliMedia, &m_sliPhone, &m_sliNavi};
    if (kind >= 0 && kind < 3)
        sliders[kind]->SetValue(value, FALSE);
}

// The controller changes the stored volumes in places that report nothing to this page (a fresh unit's
// first MCU state adopts the MCU's volume, power-on keeps the media volume in 5..20): each entry shows
// what is stored.
void CPanelSettingAudio::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    const AppConfigData& data = Data(m_pTexManager);
    const DWORD stored[3] = {data.dwVolMedia, data.dwVolBluetooth, data.dwVolGPS};
    for (int kind = 0; kind < 3; ++kind)
        UpdateAudioValue(kind, static_cast<int>(stored[kind]));
}

void CPanelSettingAudio::RefreshPadText() {
    WCHAR text[32];
    swprintf(text, 32, u"%d/%d", m_pad.GetBalance(), m_pad.GetFader());
    m_btnPadValue.SetCaption(text);
}

// kind indexes both arrays unchecked, so callers must pass 0, 1 or 2.
void CPanelSettingAudio::OnVolume(int kind, int value) {
    AppConfigData& data = Data(m_pTexManager);
    DWORD* stored[3] = {&data.dwVolMedia, &data.dwVolBluetooth, &data.dwVolGPS};
    CSliderGL* sliders[3] = {&m_sliMedia, &m_sliPhone, &m_sliNavi};
    // SendMessage waits for the window's answer, and that answer decides whether the value is
    // kept. Without a window the change counts as refused.
    const LRESULT accepted = m_hWnd ? SendMessage(m_hWnd, WM_MSG_VOLUME_CONTROL, kind, value) : 0;
    if (accepted) {
        *stored[kind] = static_cast<DWORD>(value);
        SaveSoon(m_pTexManager);
    } else {
        // Refused: the slider goes back to the stored volume, so it doesn't show a level that is
        // not in force.
        sliders[kind]->SetValue(static_cast<int>(*stored[kind]), FALSE);
    }
}

void CPanelSettingAudio::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM) {
    switch (idControl) {
    case IDC_SETTING_SLI_KEY_BEEP: {
        AppConfigData& data = Data(m_pTexManager);
        data.bKeyBeep = wPara != 0;
        // The global flag is updated along with the record, so the two stay equal without waiting
        // for the save.
        g_bKeyBeep = data.bKeyBeep;
        SaveSoon(m_pTexManager);
        break;
    }
    case IDC_SETTING_SLI_LOUDNESS:
        if (m_pAudioCodec)
            m_pAudioCodec->SetLoudness(wPara != 0);
        break;
    case IDC_SETTING_SLI_SUBWOOFER:
        if (m_pAudioCodec)
            m_pAudioCodec->SetSubwoofer(wPara & 0xFF, 0);
        break;
    case IDC_SETTING_SLI_VOL_MEDIA:
        OnVolume(0, wPara);
        break;
    case IDC_SETTING_SLI_VOL_PHONE:
        OnVolume(1, wPara);
        break;
    case IDC_SETTING_SLI_VOL_NAVI:
        OnVolume(2, wPara);
        break;
    case IDC_SETTING_BTN_AUDIO_EFFECT:
        SwitchPage(10, -1, 1, 0x1001B, nullptr, 0);
        break;
    case IDC_SETTING_BALANCE_FADER:
        if (wMsg != CBalanceFaderGL::kNotifyChanged)
            return;
        // Both axes are shifted to 0..14 first: balance -3 is sent as 4. The text changes only if
        // the codec accepts the pair.
        if (m_pAudioCodec && m_pAudioCodec->SetBalFad((CBalanceFaderGL::BalanceOf(wPara) + kPadRange) & 0xFF,
                                                      (CBalanceFaderGL::FaderOf(wPara) + kPadRange) & 0xFF))
            RefreshPadText();
        break;
    default:
        return;
    }
    // Reached by the cases that break. Unknown ids and pad messages other than a change return
    // earlier and stay silent.
    PlaySoundEffect(0);
}

// Shows a value reported by the MCU without sending it on to the codec.
void CPanelSettingAudio::UpdateAudioPara(int type, int value) {
    switch (type) {
    case 2:
        // A value that arrives while the finger is on the slider is dropped, so the knob does not
        // jump away from it.
        if (!m_sliSubwoofer.IsTouched())
            m_sliSubwoofer.SetValue(value, FALSE);
        break;
    case 5:
        m_sliLoudness.SetValue(value ? kSwitchOn : 0, FALSE);
        break;
    case 7:
        if (!m_pad.IsTouched())
            m_pad.SetBalance(value - kPadRange);
        // The text is read back from the pad, so it matches the pad even when the incoming value
        // was skipped. An incoming 4 shows as -3.
        RefreshPadText();
        break;
    case 8:
        if (!m_pad.IsTouched())
            m_pad.SetFader(value - kPadRange);
        RefreshPadText();
        break;
    default:
        break;
    }
}

void CPanelSettingAudio::OnMCUCmd(WPARAM wParam, LPARAM lParam) {
    auto* commander = reinterpret_cast<CCommander*>(lParam);
    if (!commander)
        return;
    // The high word tells a full state (0) from a single item (1), whose number is in the low
    // word. For example, 0x00010032 is a change of item 50, the subwoofer.
    const DWORD kind = static_cast<DWORD>(wParam) >> 16;
    if (kind == 0) {
        UpdateAudioPara(2, commander->GetItem(kItemSubwoofer));
        const int loudness = commander->GetItem(kItemLoudness);
        // During a call only the switch is held still; the codec is given the reported loudness
        // either way.
        if (!m_bPhoneCallActive)
            UpdateAudioPara(5, loudness);
        if (m_pAudioCodec)
            m_pAudioCodec->SetLoudness(loudness);
        UpdateAudioPara(7, commander->GetItem(kItemBalance));
        UpdateAudioPara(8, commander->GetItem(kItemFader));
    } else if (kind == 1) {
        const int item = static_cast<int>(wParam & 0xFFFF);
        if (item == kItemSubwoofer)
            UpdateAudioPara(2, commander->GetItem(item));
        else if (item == kItemLoudness && !m_bPhoneCallActive)
            UpdateAudioPara(5, commander->GetItem(item));
    }
}

void CPanelSettingAudio::Render() {
    if (!BeginRender())
        return;
    const AppConfigData& data = Data(m_pTexManager);
    // The preset is stored in the shared record and can change outside this page, so it is checked
    // on each drawn frame.
    if (data.iEQType != m_iShownPreset) {
        m_iShownPreset = data.iEQType;
        m_btnEffect.SetCaption(PresetName(data.iEQType, data.idLanguage));
    }
    // Drawing order: the background comes first, and the pad's backing comes before the value text
    // and the pad.
    CObjectGL* parts[] = {&m_btnBackground, &m_lblKeyBeep,   &m_sliKeyBeep, &m_lblLoudness, &m_sliLoudness,
                          &m_lblSubwoofer,  &m_sliSubwoofer, &m_lblVolume,  &m_lblMedia,    &m_sliMedia,
                          &m_lblPhone,      &m_sliPhone,     &m_lblNavi,    &m_sliNavi,     &m_lblEffect,
                          &m_btnEffect,     &m_lblBalance,   &m_btnPadBack, &m_btnPadValue, &m_pad};
    for (CObjectGL* p : parts) {
        // Each part takes the panel's alpha, so the page fades as one.
        p->SetAlpha(m_fAlpha, FALSE);
        p->Render();
    }
    EndRender();
}
