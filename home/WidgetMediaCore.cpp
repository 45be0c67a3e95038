/*
 * Shows what one media source plays and steers that source. OperateControl receives the source,
 * texts and button states from outside and stores them in the members and child controls that
 * Render draws. The source number in m_nSource decides the picture, the label and which player
 * Play and Pause command. Button presses arrive through ButtonNotify and HandleControlMSG, while a
 * click on the tile itself takes CWidget's path and leaves from DeliverClick at the end of Render.
 */
#include "WidgetMediaCore.h"

#include <algorithm>

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "projection/CarplayAdapter.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"

namespace {

constexpr int kVideoCategory = 2;
// An index into the array from GetCurrentModes; while that entry is 1 both buttons are ignored.
constexpr int kPhoneCallMode = 2;
constexpr int kMediaText = 12;
// The title and artist lines' sizes, and the least each takes before a long text is cut.
constexpr int kTitleSize = 28, kTitleMinSize = 22;
constexpr int kArtistSize = 18, kArtistMinSize = 16;
const float kCyan[4] = {0.17f, 0.66f, 0.77f, 1.0f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

BOOL IsUsbOrSd(int source) {
    return source == 8 || source == 9 || source == 14;
}

// Gives the panel class of the source now selected in the configuration, or 0 without a texture
// manager or configuration. Play compares it with the tile's own source.
DWORD CurrentSourceClass(CTexManagerGL* tex) {
    CAppConfig* config = tex ? tex->GetConfig() : nullptr;
    return config ? GET_PANEL_CLASS_ID(config->GetData().idCurSRC) : 0;
}

} // namespace

BOOL CWidgetMediaCore::Initialize(int id, int width, int height, CControlGL* pParent,
                                  CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd) {
    // The base comes first: it sets the size and text object that InitTextLine reads below.
    CWidget::Initialize(id, width, height, pParent, pTexManager, pText, hWnd);
    m_bClickable = TRUE;
    auto texture = [pTexManager](int idTexture) {
        return pTexManager ? pTexManager->GetTexture(idTexture) : nullptr;
    };
    CAppConfig* config = pTexManager ? pTexManager->GetConfig() : nullptr;
    // This is just the starting mode; the cover control's plug-in operation changes it later.
    m_bVideoMode = config && config->GetData().idMediaCategory == kVideoCategory;
    const float sx = ScaleX(), sy = ScaleY(), w = static_cast<float>(width), h = static_cast<float>(height);
    const float r = AspectR();

    // The artwork and video pictures are upright as decoded (top row first): no flip about x.
    float cover[8];
    CWidgetFrame::Corners(0.0f, 1.0f, 0.0f, 0.7890625f, cover);
    m_imgCover.Initialize(kCoverControl, this, texture(1), cover);
    m_imgCover.SetScale(sx, sy, 1.0f, FALSE);
    m_imgCover.SetPos(70.0f * sx, 0.0f, 0.0f, FALSE);
    m_imgCover.SetVisible(!m_bVideoMode, FALSE);

    m_frame.Initialize(this, texture(143), width, height);

    m_imgiPodArtwork.Initialize(0, this, texture(3));
    m_imgiPodArtwork.SetScale(0.63125f * sx, 0.63125f * sy, 1.0f, FALSE);
    m_imgiPodArtwork.SetPos(97.0f * sx, 0.0f, 0.0f, FALSE);

    m_imgVideo.Initialize(0, this, texture(2));
    m_imgVideo.SetScale(0.7890625f * sx, 0.7890625f * sy, 1.0f, FALSE);
    m_imgVideo.SetPos(97.0f * sx, 0.0f, 0.0f, FALSE);
    m_imgVideo.SetVisible(m_bVideoMode, FALSE);

    // The title and artist lines end where the cover begins, so that a long one is shortened before it.
    int coverSize[2];
    m_imgCover.GetSize(coverSize);
    // The cover must be initialised before its size is read. On an 800-wide screen a 300 px tile
    // with a 200 px cover gives 70 - 100 + 150 - 20 = 100: the line starts at -130 and ends at
    // -30, the cover's left edge. A narrower cover leaves more room, up to 260.
    const int lineWidth = std::min(
        260, static_cast<int>(70.0f - static_cast<float>(coverSize[0]) / 2.0f + w / sx / 2.0f - 20.0f));
    InitTextLine(&m_btnTitle, kTitleControl, lineWidth, kTitleSize, kCyan, h / 2.0f - 100.0f * sy);
    InitTextLine(&m_btnArtist, kArtistControl, lineWidth, kArtistSize, kWhite, -h / 2.0f + 63.0f * sy);
    InitTextLine(&m_btnLabel, kLabelControl, 260, 18, kWhite, h / 2.0f - 27.0f * sy);
    m_btnLabel.SetCaption(GetResString(kMediaText, -1));
    m_pCaption = &m_btnLabel;

    int i = 0;
    // Play and pause share one position, so one of them should be visible at a time. Pause starts
    // hidden, and the plug-in operations of the two controls swap them afterwards.
    for (CButtonGL* button : {&m_btnPlay, &m_btnPause}) {
        button->Initialize(i == 0 ? kPlayControl : kPauseControl, this, texture(i == 0 ? 144 : 146), nullptr,
                           texture(i == 0 ? 145 : 147));
        button->SetNotify(ButtonNotify, this);
        button->SetScale(sx, sy * r, 1.0f, FALSE);
        button->SetPos(w / 2.0f - 89.0f * sx, h / 2.0f - 101.0f * sy, 0.0f, FALSE);
        button->SetTouchScale(1.5f * sx, 1.5f * sy);
        ++i;
    }
    m_btnPause.SetVisible(FALSE, FALSE);
    return TRUE;
}

BOOL CWidgetMediaCore::IsReady() {
    // OnTouchUp asks this too, so a tile click is refused until the cover is ready.
    return CWidget::IsReady() && m_imgCover.IsReady();
}

void CWidgetMediaCore::Render() {
    if (!BeginRender())
        return;
    const float b = m_fBrightness;
    if (m_nSource == 6) {
        m_imgiPodArtwork.SetBrightness(b);
        m_imgiPodArtwork.SetAlpha(m_fAlpha, FALSE);
        m_imgiPodArtwork.Render();
    } else {
        // Source 11 shows the cover even in video mode; source 6 has its own artwork and never
        // gets here.
        BOOL cover = !m_bVideoMode || m_nSource == 11;
        m_imgCover.SetVisible(cover, FALSE);
        m_imgVideo.SetVisible(!cover, FALSE);
        for (CImageGL* picture : {&m_imgCover, &m_imgVideo}) {
            picture->SetBrightness(b);
            picture->SetAlpha(m_fAlpha, FALSE);
            picture->Render();
        }
    }
    // The frame is drawn over the picture, and the texts and buttons over the frame. It keeps full
    // brightness while the pictures follow m_fBrightness.
    m_frame.Render(m_bPressed, 1.0f, m_fAlpha);
    for (CButtonGL* part : {&m_btnLabel, &m_btnTitle, &m_btnArtist, &m_btnPlay, &m_btnPause}) {
        part->SetAlpha(m_fAlpha, FALSE);
        part->Render();
    }
    EndRender();
    // Delivery waits until drawing has ended, because it resets the transform and calls out to the
    // container.
    DeliverClick();
}

void CWidgetMediaCore::SetSource(int source) {
    // m_nValue is what DeliverClick sends, so the container learns the source from the click.
    m_nSource = m_nValue = source;
    const WCHAR* label = nullptr;
    switch (source) {
    case 6:
        label = u"iPod";
        break;
    case 8:
        label = u"USB";
        break;
    case 9:
        label = u"SD1";
        break;
    case 11:
        label = u"BT";
        break;
    case 14:
        label = u"USB2";
        break;
    case 15:
        label = u"SD2";
        break;
    default:
        label = GetResString(kMediaText, -1);
        break;
    }
    m_btnLabel.SetCaption(label);
}

void CWidgetMediaCore::OperateControl(int idControl, int idOperation, LPARAM lParam) {
    const WCHAR* text = reinterpret_cast<const WCHAR*>(lParam);
    // Control and operation are folded into one number: setting the source is 207 × 100 + 3 =
    // 20703. Operations must stay below 100, or two pairs could meet: control 129 with operation
    // 101 would equal 13001, the title's text.
    switch (idControl * 100 + idOperation) {
    case kSourceControl * 100 + WIDGET_OP_SET_VALUE:
        // Here lParam is the source itself, while the read below writes through it as a pointer
        // and does nothing on null.
        SetSource(static_cast<int>(lParam));
        break;
    case kSourceControl * 100 + WIDGET_OP_GET_VALUE:
        if (lParam)
            *reinterpret_cast<int*>(lParam) = m_nSource;
        break;
    case kTitleControl * 100 + WIDGET_OP_SET_TEXT:
        m_strTitle = text;
        SetLine(&m_btnTitle, m_strTitle, kTitleSize, kTitleMinSize);
        break;
    case kArtistControl * 100 + WIDGET_OP_SET_TEXT:
        m_strArtist = text;
        SetLine(&m_btnArtist, m_strArtist, kArtistSize, kArtistMinSize);
        break;
    case kPlayControl * 100 + WIDGET_OP_PLUGIN:
        m_btnPlay.SetVisible(FlagOf(lParam), FALSE);
        break;
    case kPlayControl * 100 + WIDGET_OP_ENABLE:
        m_btnPlay.SetEnable(FlagOf(lParam));
        break;
    case kPauseControl * 100 + WIDGET_OP_PLUGIN:
        m_btnPause.SetVisible(FlagOf(lParam), FALSE);
        break;
    case kPauseControl * 100 + WIDGET_OP_ENABLE:
        m_btnPause.SetEnable(FlagOf(lParam));
        break;
    case kCoverControl * 100 + WIDGET_OP_PLUGIN:
        // The flag says that the cover is shown, so it is inverted. A null lParam counts as 0 and
        // turns video mode on.
        m_bVideoMode = FlagOf(lParam) == 0;
        break;
    case kCoverControl * 100 + WIDGET_OP_SET_VALUE:
        m_nArtworkFlag = FlagOf(lParam);
        break;
    default:
        break;
    }
}

// A line shows its text whole at its own size, in a smaller one down to minSize, else cut with dots.
void CWidgetMediaCore::SetLine(CButtonGL* pLine, const CWideString& text, int size, int minSize) {
    // The full size is restored first, since an earlier long text may have left the line smaller.
    pLine->SetCaptionSize(size);
    pLine->SetCaption(text.GetBuffer());
    pLine->FitCaptionSize(minSize);
}

void CWidgetMediaCore::ButtonNotify(int idControl, int wMsg, int wPara, LPARAM, void* pContext) {
    // The context is the pointer given to SetNotify in Initialize, which leads from the static
    // callback back to the tile.
    static_cast<CWidgetMediaCore*>(pContext)->HandleControlMSG(idControl, wMsg, wPara);
}

// Every notification of the two buttons counts as a press.
void CWidgetMediaCore::HandleControlMSG(int idControl, int, int) {
    BOOL play = idControl == kPlayControl;
    if (idControl != kPlayControl && idControl != kPauseControl)
        return;
    if (CCarplayAdapter::GetInstance()->GetCurrentModes()[kPhoneCallMode] == 1) {
        NKDbgPrintfW(play ? u"MSG:[CWidgetMediaCore::HandleControlMSG] PLAY skip!!!\r\n"
                          : u"MSG:[CWidgetMediaCore::HandleControlMSG] PAUSE skip!!!\r\n");
        return;
    }
    if (play)
        Play();
    else
        Pause();
}

// Commands the player directly when its class is already the current source, after switching the
// audio to it; otherwise it opens the player's page. Source 8 under UI_CLASS_MEDIA gets a media
// command, but under UI_CLASS_BT it leads to SwitchPage. Video mode also goes to the page, even
// when media is current.
void CWidgetMediaCore::Play() {
    DWORD current = CurrentSourceClass(m_pTexManager);
    if (IsUsbOrSd(m_nSource) && current == UI_CLASS_MEDIA && !m_bVideoMode) {
        SwitchAudioSRC(1, 1, 400, 1);
        SendMediaCommand(4, 1);
    } else if (m_nSource == 11 && current == UI_CLASS_BT) {
        SwitchAudioSRC(1, 1, 400, 1);
        SendBluetoothCommand(3, 1);
    } else if (m_nSource == 6 && current == UI_CLASS_IPOD) {
        SwitchAudioSRC(1, 1, 400, 1);
        SendiPodCommand(2, 1);
    } else if (m_nSource == 11) {
        SwitchPage(UI_CLASS_BT, 2, 7, -1, this, 1);
    } else if (m_nSource == 6) {
        SwitchPage(UI_CLASS_IPOD, 0, 7, -1, this, 1);
    } else {
        SwitchPage(UI_CLASS_MEDIA, 0, 7, -1, this, 1);
    }
}

// Unlike Play, this does not compare the current source and opens no page. The second argument is
// 2 here and 1 in Play; a source outside these groups gets no command.
void CWidgetMediaCore::Pause() {
    if (IsUsbOrSd(m_nSource))
        SendMediaCommand(4, 2);
    else if (m_nSource == 11)
        SendBluetoothCommand(3, 2);
    else if (m_nSource == 6)
        SendiPodCommand(2, 2);
}
