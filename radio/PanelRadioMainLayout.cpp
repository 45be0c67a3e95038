// The radio screen's controls (centre origin, y up; plain numbers are design units on the 800 x 480
// grid times the screen's scale), the tuning scale's ticks and the frame.
#include <cmath>

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "PanelRadioMain.h"
#include "PanelRadioWrapper.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kRed[4] = {1.0f, 0.2f, 0.2f, 1.0f};
// Taken off both ends of the scale in LayoutTicks. At 800 wide the reach from the centre is 400 -
// 120 - 60 = 220. Like the 50 between ticks, it isn't multiplied by the screen scale.
constexpr float kEdgeMargin = 60.0f;

// Gives an empty text for a string the resources lack, so a caption is never set from null.
const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

float W() {
    return 800.0f * ScreenScaleX;
}
float H() {
    return 480.0f * ScreenScaleY;
}

} // namespace

CTextureGL* CPanelRadioMain::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

// The pressed texture also fills the last texture slot. OnNotify is static, so the panel goes
// along as its context. x and y must already be scaled by the caller, and a caller that wants a
// fixed size sets it afterwards.
void CPanelRadioMain::BuildButton(CButtonGL& button, int id, int idUp, int idDown, float x, float y) {
    button.Initialize(id, this, Texture(idUp), nullptr, Texture(idDown), nullptr, Texture(idDown));
    button.SetTextObject(m_pText);
    button.SetPos(x, y, 0.0f, FALSE);
    button.SetNotify(OnNotify, this);
}

// A text of its own: no face, and without a notify it takes no touches.
void CPanelRadioMain::BuildLabel(CButtonGL& label, int id, int w, int h, int size, int secondSize, float x,
                                 float y) {
    label.Initialize(id, this, nullptr);
    label.SetTextObject(m_pText);
    label.ShowBackground(FALSE);
    label.SetCaptionColor(kWhite, kWhite);
    label.SetCaptionAlign(5);
    label.SetCaptionSize(size, secondSize);
    // Only the size is scaled here; x and y come in scaled. The cast drops the fraction: 72 wide
    // at a scale of 1.6 is 115.2 and becomes 115.
    label.SetSizeWH(static_cast<int>(w * ScreenScaleX), static_cast<int>(h * ScreenScaleY), FALSE);
    label.SetPos(x, y, 0.0f, FALSE);
}

void CPanelRadioMain::BuildQuickFavButtons() {
    for (int i = 0; i < kQuickFavs; ++i) {
        CButtonGL& b = m_btnQuickFav[i];
        // The ids run on from IDC_QUICK_FAV_FIRST in slot order, and Button() relies on that to
        // get the slot back by subtraction.
        BuildButton(b, IDC_QUICK_FAV_FIRST + i, 1313, 1313, 0.0f, 20.0f * ScreenScaleY);
        b.SetUniformScale(0.68f);
        b.SetCaptionSize(32, 32);
        b.SetSubCaptionSize(25);
        b.SetCaptionAlign(5, 0, 10);
        b.SetSubCaptionAlign(5, 0, 6);
        b.SetCaptionColor(kWhite, kWhite);
        b.SetPressEffect(TRUE, Texture(20), 300, 150);
        b.EnableLongPress(TRUE);
        // Replaces the depth 0 set by BuildButton. All ten start stacked at one point far back,
        // transparent and disabled, so the fan begins closed and an unseen button isn't left
        // enabled.
        b.SetPos(0.0f, 20.0f * ScreenScaleY, -1600.0f, FALSE);
        b.SetAlpha(0.0f, FALSE);
        b.SetEnable(FALSE);
    }
}

void CPanelRadioMain::BuildScale() {
    for (int i = 0; i < CRadioScale::kTicks; ++i) {
        CButtonGL& tick = m_btnTicks[i];
        // Two textures alternate along the scale. Each tick has the same one for all its states,
        // and it gets no notify, so it serves as a picture with a caption.
        const int texture = i % 2 ? 426 : 425;
        tick.Initialize(0, this, Texture(texture), nullptr, Texture(texture), nullptr, Texture(texture));
        tick.SetTextObject(m_pText);
        tick.SetUniformScale(0.9f);
        tick.SetCaptionSize(18, 14);
        tick.SetCaptionAlign(5, 0, -36);
        tick.SetCaptionColor(kWhite, kWhite);
        // Holds only until the first RenderScale, where LayoutTicks places every tick again. Tick
        // kZeroTick sits at x = 0 and its neighbours at -50 and 50.
        tick.SetPos(static_cast<float>((i - CRadioScale::kZeroTick) * 50), -H() / 2 + 43.2f * ScreenScaleY,
                    0.0f, FALSE);
    }
    // With -1 the scale isn't asked to relabel; the ticks just take the labels it holds now.
    LabelScale(-1);
    // The pointer stays at the centre while the ticks slide past it by the scale's offset.
    m_imgPointer.Initialize(1312, this, Texture(1312));
    m_imgPointer.SetUniformScale(1.2f);
    m_imgPointer.SetPos(0.0f, -H() / 2 + 40.0f * ScreenScaleY, 0.0f, FALSE);
}

// The base call must come first: the build helpers read m_pTexManager and m_pText, which nothing
// here sets. The controls are built before the two files are read. Neither read's result is
// checked, so a failed read doesn't stop the screen from coming up.
BOOL CPanelRadioMain::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                 HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                 int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    m_bShowStatusBar = TRUE;
    // With the origin at the centre, w2 and h2 are the distances to the edges. The home button at
    // -w2 + 65 * sx, -h2 + 48 * sy is at -335, -192 on 800 x 480.
    const float sx = ScreenScaleX, sy = ScreenScaleY, w2 = W() / 2, h2 = H() / 2;
    BuildButton(m_btnHome, IDC_HOME, 205, 204, -w2 + 65 * sx, -h2 + 48 * sy);
    m_btnHome.SetSizeWH(static_cast<int>(72 * sx), static_cast<int>(72 * sy), FALSE);
    // Seek sits outside step on each side: 190 + 0.14 * 800 = 302 from the centre against 190 on
    // an 800 wide screen.
    BuildButton(m_btnNext, IDC_NEXT, 1306, 1307, 190 * sx + 0.14f * W(), 0.0f);
    BuildButton(m_btnPrev, IDC_PREV, 1304, 1305, -190 * sx - 0.14f * W(), 0.0f);
    m_btnNext.EnableLongPress(TRUE);
    m_btnPrev.EnableLongPress(TRUE);
    BuildButton(m_btnStepUp, IDC_STEP_UP, 1310, 1311, 190 * sx, 0.0f);
    BuildButton(m_btnStepDown, IDC_STEP_DOWN, 1308, 1309, -190 * sx, 0.0f);
    BuildLabel(m_btnFM, IDC_FM, 72, 48, 30, 24, -40 * sx, h2 - 60 * sy);
    // FM and AM are built as plain labels; the notify is what makes them react to touches.
    m_btnFM.SetNotify(OnNotify, this);
    m_btnFM.SetCaption(u"FM");
    BuildLabel(m_btnAM, IDC_AM, 72, 48, 30, 24, 40 * sx, h2 - 60 * sy);
    m_btnAM.SetNotify(OnNotify, this);
    m_btnAM.SetCaption(u"AM");
    BuildButton(m_btnScan, IDC_SCAN, 272, 273, w2 - 60 * sx, -h2 + 48 * sy);
    m_btnScan.SetSizeWH(static_cast<int>(72 * sx), static_cast<int>(72 * sy), FALSE);
    BuildButton(m_btnRegion, IDC_REGION, 9002, 9003, 200 * sx, h2 - 60 * sy);
    m_btnRegion.SetSizeWH(static_cast<int>(200 * sx), static_cast<int>(72 * sy), FALSE);
    m_btnRegion.SetCaptionSize(24, 20);
    m_btnRegion.SetCaptionAlign(5);
    m_btnRegion.SetCaptionColor(kWhite, kWhite);
    m_btnRegion.SetCaption(Res(191));
    // Hidden only until the first frame; Render decides its visibility anew each time.
    m_btnRegion.SetVisible(FALSE, FALSE);
    BuildButton(m_btnFavorite, IDC_FAVORITE, 1403, 1404, 0.0f, -62 * sy);
    m_btnFavorite.SetUniformScale(1.2f);
    BuildButton(m_btnList, IDC_LIST, 216, 215, -w2 + 145 * sx, -h2 + 48 * sy);
    m_btnList.SetSizeWH(static_cast<int>(72 * sx), static_cast<int>(72 * sy), FALSE);
    m_imgField.Initialize(0, this, Texture(1303));
    BuildLabel(m_btnFrequency, IDC_FREQUENCY, 250, 80, 40, 32, 0.0f, 0.0f);
    m_btnFrequency.SetNotify(OnNotify, this);
    // Shares the frequency's id, so a touch on either text reaches OnNotify as the same control.
    // Button() returns the frequency label for that id, so the name can't be reached through
    // Control().
    BuildLabel(m_btnName, IDC_FREQUENCY, 280, 40, 30, 24, 0.0f, 15 * sy);
    m_btnName.SetNotify(OnNotify, this);
    m_btnName.SetSubCaptionSize(22);
    m_btnName.SetSubCaptionAlign(5, 0, -34);
    m_btnName.SetVisible(FALSE, FALSE);
    BuildLabel(m_btnUnit, IDC_UNIT, 38, 21, 16, 14, 93 * sx, -13 * sy);
    m_btnUnit.SetCaption(Res(336));
    BuildLabel(m_btnStereo, IDC_STEREO, 76, 21, 16, 14, -200 * sx, 90 * sy);
    BuildLabel(m_btnLoc, 0, 60, 21, 16, 14, -290 * sx, 90 * sy);
    m_btnLoc.SetCaption(Res(136));
    BuildLabel(m_btnTA, 0, 90, 21, 16, 14, 180 * sx, 90 * sy);
    m_btnTA.SetCaption(u"TA : ON");
    BuildLabel(m_btnAF, 0, 90, 21, 16, 14, 300 * sx, 90 * sy);
    m_btnAF.SetCaption(u"AF : ON");
    BuildLabel(m_btnRadioText, 0, 600, 40, 22, 18, 0.0f, h2 - 94 * sy);
    m_btnRadioText.SetVisible(FALSE, FALSE);
    BuildLabel(m_btnCounter, 0, 360, 40, 22, 18, 0.0f, h2 - 176 * sy);
    BuildLabel(m_btnDebugPI, 0, 300, 30, 16, 14, -220 * sx, 130 * sy);
    m_btnDebugPI.SetCaptionColor(kRed, kRed);
    BuildLabel(m_btnDebugAF, 0, 300, 120, 14, 12, 220 * sx, -100 * sy);
    m_btnDebugAF.SetCaptionColor(kRed, kRed);
    // The traffic announcement's cancel bar across the bottom, shown only while one is on.
    BuildButton(m_btnTAOverlay, IDC_TA_CANCEL, 553, 512, 0.0f, 48 * sy - h2);
    m_btnTAOverlay.SetSizeWH(static_cast<int>(W()), static_cast<int>(100 * sy), FALSE);
    // Undoes the notify that BuildButton has just set, so touches on the bar don't come back
    // through OnNotify. Button() doesn't know its id either.
    m_btnTAOverlay.SetNotify(nullptr, nullptr);
    m_imgSpinner.Initialize(0, this, Texture(713));
    // The same spot as the scan button, which the spinner covers while a scan runs.
    m_imgSpinner.SetPos(w2 - 60 * sx, -h2 + 48 * sy, 0.0f, FALSE);
    BuildQuickFavButtons();
    BuildScale();
    GetQuickFavData();
    GetRdsListData();
    return TRUE;
}

// Gives null for an id without a case, such as IDC_SETTINGS, IDC_DAB or IDC_TA_CANCEL, so callers
// must test the result. Id 365 falls in the quick favourite range and gives slot 3.
CButtonGL* CPanelRadioMain::Button(int idControl) {
    switch (idControl) {
    case IDC_HOME:
        return &m_btnHome;
    case IDC_FREQUENCY:
        return &m_btnFrequency;
    case IDC_NEXT:
        return &m_btnNext;
    case IDC_PREV:
        return &m_btnPrev;
    case IDC_STEP_UP:
        return &m_btnStepUp;
    case IDC_STEP_DOWN:
        return &m_btnStepDown;
    case IDC_FM:
        return &m_btnFM;
    case IDC_AM:
        return &m_btnAM;
    case IDC_SCAN:
        return &m_btnScan;
    case IDC_UNIT:
        return &m_btnUnit;
    case IDC_REGION:
        return &m_btnRegion;
    case IDC_STEREO:
        return &m_btnStereo;
    case IDC_FAVORITE:
        return &m_btnFavorite;
    case IDC_LIST:
        return &m_btnList;
    default:
        if (idControl >= IDC_QUICK_FAV_FIRST && idControl <= IDC_QUICK_FAV_LAST)
            return &m_btnQuickFav[idControl - IDC_QUICK_FAV_FIRST];
        return nullptr;
    }
}

// The cast lets the const accessor share Button()'s table; the result is const again. An unknown
// id gives the home button, so getting that one doesn't prove the id was valid.
const CButtonGL& CPanelRadioMain::Control(int idControl) const {
    CButtonGL* b = const_cast<CPanelRadioMain*>(this)->Button(idControl);
    return b ? *b : m_btnHome;
}

// The first and last buttons stand for the whole fan, so the panel isn't ready while either still
// moves.
BOOL CPanelRadioMain::IsReady() {
    return CPanelGL::IsReady() && m_btnQuickFav[0].IsAnimationDone() &&
           m_btnQuickFav[kQuickFavs - 1].IsAnimationDone();
}

// For a real band the captions are left alone when Label returns zero; -1 skips that test and
// always rewrites them.
void CPanelRadioMain::LabelScale(int iBand) {
    if (iBand != -1 && !m_scale.Label(iBand))
        return;
    for (int i = 0; i < CRadioScale::kTicks; ++i) {
        const int label = m_scale.TickLabel(i);
        // Cleared for each tick, so a negative label gives an empty caption and wipes an older
        // number. There is room for seven characters and the end mark.
        WCHAR text[8] = {};
        if (label >= 0)
            swprintf(text, 8, u"%d", label);
        m_btnTicks[i].SetCaption(text);
    }
}

// Leaves the old caption standing when the scale has no text to give.
void CPanelRadioMain::ShowScaleFrequency() {
    WCHAR text[16];
    if (m_scale.ShownText(text, 16))
        m_btnFrequency.SetCaption(text);
}

// Moves the scale and its text only; no tune command goes out. That makes it fit for showing what
// the tuner reports, while ApplyCurrentScaleFreq goes the other way.
void CPanelRadioMain::SetScaleFreq(DWORD dwFreq, BOOL bForce) {
    if (m_scale.SetFreq(dwFreq, bForce))
        ShowScaleFrequency();
}

void CPanelRadioMain::ApplyCurrentScaleFreq() {
    // Zero means there is nothing to tune to, and then no command is sent.
    DWORD freq = m_scale.ApplyFreq();
    if (freq)
        SendRadioCommand(RADIO_CMD_TUNE, static_cast<int>(freq));
}

// Ticks fade towards the scale's ends and are left out beyond them.
void CPanelRadioMain::LayoutTicks(float y, float fade) {
    const float reach = fade > 1.2f ? W() / 2 : W() / 2 - 120.0f - kEdgeMargin;
    for (int i = 0; i < CRadioScale::kTicks; ++i) {
        CButtonGL& tick = m_btnTicks[i];
        // One offset moves all the ticks together, so it must be in the same unscaled units as the
        // spacing of 50.
        const float x = static_cast<float>((i - CRadioScale::kZeroTick) * 50) + m_scale.Offset();
        tick.SetPos(x, y, 0.0f, FALSE);
        const float d = std::fabs(x);
        // With a fade of 1.1 and a reach of 220, a tick 150 from the centre gets 1 - 1.1 * 150 /
        // 220 = 0.25, and one at 210 gets 0. The panel's own alpha is the upper limit, so the
        // ticks fade along with the panel.
        const float alpha = std::min(std::max(1.0f - fade * d / reach, 0.0f), m_fAlpha);
        tick.SetVisible(d < reach && alpha > 0.0f, FALSE);
        tick.SetAlpha(alpha, FALSE);
    }
}

void CPanelRadioMain::RenderScale() {
    // Must run before LayoutTicks, which reads the offset of the current frame.
    m_scale.Animate();
    LayoutTicks(-H() / 2 + 54.0f * (H() / 480.0f), 1.1f);
    for (CButtonGL& tick : m_btnTicks)
        if (tick.IsVisible())
            tick.Render();
    m_imgPointer.SetAlpha(m_fAlpha, FALSE);
    m_imgPointer.Render();
}

void CPanelRadioMain::RenderBar() {
    const float frame[4] = {1.0f, 1.0f, 1.0f, m_fAlpha};
    DrawNinePatchTexture(Texture(229), 0.0f, -H() / 2 + 48.0f * ScreenScaleY, W() - 4.0f,
                         80.0f * ScreenScaleY, 12.0f, frame, TRUE, GL_MODULATE, TRUE);
    CAppConfig* config = Config();
    std::vector<CButtonGL*> shown;
    if (m_iStereo)
        shown.push_back(&m_btnStereo);
    if (m_bLoc)
        shown.push_back(&m_btnLoc);
    // TA, AF and the radio text belong to RDS and so appear only on FM, band 0, with RDS switched
    // on. The captions of TA and AF never change; the settings decide whether they are drawn.
    if (config && config->GetData().bRadioRDS && m_iBand == 0) {
        if (config->GetData().bRadioTA)
            shown.push_back(&m_btnTA);
        if (config->GetData().bRadioAF)
            shown.push_back(&m_btnAF);
        ScrollRadioText();
        shown.push_back(&m_btnRadioText);
    }
    for (CButtonGL* b :
         {&m_btnStepUp, &m_btnStepDown, &m_btnRegion, &m_btnPrev, &m_btnNext, &m_btnScan, &m_btnFM, &m_btnAM})
        shown.push_back(b);
    for (CButtonGL* b : shown) {
        b->SetAlpha(m_fAlpha, FALSE);
        b->Render();
    }
}

void CPanelRadioMain::RenderQuickFav() {
    // A closing fan is still drawn until its first and last buttons have come to rest. These
    // buttons keep their own alpha instead of taking the panel's, since the fan fades by itself.
    if (!m_bQuickFavShown && m_btnQuickFav[0].IsAnimationDone() &&
        m_btnQuickFav[kQuickFavs - 1].IsAnimationDone())
        return;
    for (CButtonGL& b : m_btnQuickFav)
        b.Render();
}

// Draws from back to front, so the order of the calls decides what covers what. The open fan
// replaces the bar, the counter and the scale; the field, the frequency or name, the favourite,
// home and list buttons stay. When BeginRender refuses, EndRender isn't called.
void CPanelRadioMain::Render() {
    if (!BeginRender())
        return;
    CAppConfig* config = Config();
    // The unsigned difference stays right when the tick count wraps: an end at 0xFFFFFFF0 and a
    // present tick of 0xE0 give 240, which is over the 200 limit. Clearing the flag makes it a
    // single request for each scan.
    if (m_bOpenListAfterScan && GetTickCount() - m_dwScanEndTick > kScanListDelayMs) {
        // The list's argument is the band plus one: 1 for FM, 2 for AM, and 0 while the band is
        // still -1.
        SwitchPage(3, 1, 1, m_iBand == 0 ? 1 : m_iBand == 1 ? 2 : 0, nullptr, 0);
        m_bOpenListAfterScan = FALSE;
    }
    // Without a configuration the picture is drawn at full luminance and the region button stays
    // hidden. Luminance works through the alpha: 0.5 on a panel at 0.8 gives 0.4.
    const float luminance = config ? config->GetData().fBackLuminance : 1.0f;
    const float back[4] = {1.0f, 1.0f, 1.0f, m_fAlpha * luminance};
    DrawPicture(Texture(config && config->GetData().bBlurEffect ? 2000 : 2001), 0.0f, 0.0f, W(), H(), back);
    const DWORD region = config ? config->GetData().idRadioRegion : 0;
    m_btnRegion.SetVisible(!m_bQuickFavShown && m_iBand == 0 && (region == 4 || region == 15), FALSE);
    // Tested before the drawing below, which reads m_bQuickFavShown again to choose between the
    // fan and the bar.
    if (m_bQuickFavShown && GetTickCount() - m_dwQuickFavTick > kQuickFavCloseMs)
        ShowQuickFav(FALSE, TRUE);
    if (!m_bQuickFavShown)
        RenderBar();
    RenderQuickFav();
    m_imgField.SetAlpha(m_fAlpha, FALSE);
    m_imgField.Render();
    std::vector<CButtonGL*> shown;
    if (!m_bQuickFavShown && !m_bScanning)
        shown.push_back(&m_btnCounter);
    // AM always shows the frequency, even if m_bShowName is still set. The unit goes with the
    // number and disappears with it.
    if (m_iBand == 1 || !m_bShowName) {
        shown.push_back(&m_btnFrequency);
        shown.push_back(&m_btnUnit);
    } else {
        shown.push_back(&m_btnName);
    }
    shown.push_back(&m_btnFavorite);
    for (CButtonGL* b : shown) {
        b->SetAlpha(m_fAlpha, FALSE);
        b->Render();
    }
    // Animate is called from RenderScale, so this path doesn't advance the scale while the fan is
    // open.
    if (!m_bQuickFavShown)
        RenderScale();
    for (CButtonGL* b : {&m_btnHome, &m_btnList}) {
        b->SetAlpha(m_fAlpha, FALSE);
        b->Render();
    }
    if (m_bDebugDisplay) {
        m_btnDebugPI.Render();
        m_btnDebugAF.Render();
    }
    if (m_bScanning) {
        m_fSpinnerAngle -= 5.0f;
        // Keeps the angle bounded: -355 steps to -360 and becomes 0, so a turn takes 72 frames.
        if (m_fSpinnerAngle <= -360.0f)
            m_fSpinnerAngle += 360.0f;
        TransformGL tf;
        // The current transform is read first so that the position from Initialize survives; only
        // the rotation is replaced.
        m_imgSpinner.GetTransform(tf);
        tf.fRotateZ = m_fSpinnerAngle;
        m_imgSpinner.SetTransform(tf);
        m_imgSpinner.Render();
    }
    // Drawn last to lie over the bottom controls, which are centred at the same height as this
    // bar.
    if (m_bTAOverlay) {
        m_btnTAOverlay.SetAlpha(m_fAlpha, FALSE);
        m_btnTAOverlay.Render();
    }
    // The fastest need wins: 30 for a moving scale or the spinner, then 200 for scrolling text,
    // else 500. Anything new that moves must be added here, or it would be redrawn only at the
    // idle rate.
    m_dwFrameInterval = m_scale.Animating() || m_bScanning ? 30 : m_bScrolling ? 200 : 500;
    EndRender();
}
