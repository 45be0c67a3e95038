// The in-call screen's controls on the 800 x 480 grid (centre origin, y up) and its drawing.
#include "base/AppConfig.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "home/PanelFade.h"
#include "PanelBluetoothCall.h"
#include "shell/ResString.h"

namespace {

constexpr int kSpanish = 6;
constexpr int kRussian = 11;
constexpr int kTurkish = 17;
constexpr int kCallWordText = 126;
constexpr int kSelectWidth = 116;
// The keypad's keys stand 120 × 60 apart: at 130 × 70 each lay over its neighbours.
constexpr int kKeyWidth = 116, kKeyHeight = 56;
// The talk time's line clears the bottom row of keys (at -60 its 48 px line reached into them).
constexpr float kTalkTimeY = -44.0f;
constexpr int kStreamingText = 237;
constexpr int kPressHangupText = 238;
constexpr DWORD kEnterTextMs = 1001;
constexpr float kControlScale = 0.8f;
constexpr float kBottomRowY = -170.0f;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The bottom row, left to right: keypad, audio transfer, mute, answer, hang-up.
constexpr float kRowX[5] = {-300.0f, -150.0f, 0.0f, 150.0f, 300.0f};

} // namespace

CTextureGL* CPanelBluetoothCall::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

void CPanelBluetoothCall::BuildButton(CButtonGL* pButton, int idControl, int idUp, int idDown, float x,
                                      float y, int w, int h) {
    pButton->Initialize(idControl, this, Texture(idUp), nullptr, Texture(idDown), nullptr, Texture(idDown));
    pButton->SetTextObject(m_pText);
    pButton->SetCaptionColor(kWhite, kWhite);
    pButton->SetSizeWH(w, h, FALSE);
    pButton->SetPos(x, y, 0.0f, FALSE);
    pButton->SetUniformScale(kControlScale);
    pButton->SetNotify(CPanelFade::ToPanel, this);
}

// Never returns null: an id without a button of its own yields the digit display. SetButtonIcon
// relies on this when it uses the result unchecked.
CButtonGL* CPanelBluetoothCall::Button(int idControl) {
    switch (idControl) {
    case IDC_SELECT_0:
    case IDC_SELECT_1:
        // Works because the two select ids are consecutive: 549 - 548 picks the second button.
        return &m_btnSelect[idControl - IDC_SELECT_0];
    case IDC_KEYPAD:
        return &m_btnKeypad;
    case IDC_AUDIO_TRANSFER:
        return &m_btnAudio;
    case IDC_MIC_MUTE:
        return &m_btnMute;
    case IDC_ANSWER_0:
        return &m_btnAnswer[0];
    case IDC_ANSWER_1:
        return &m_btnAnswer[1];
    case IDC_HANGUP_0:
        return &m_btnHangup[0];
    case IDC_HANGUP_1:
        return &m_btnHangup[1];
    default:
        break;
    }
    // Ids 519 to 530 map to indexes 0 to 11, so 528, the "0" key, is index 9. The order has to
    // match kKeyCaptions in Initialize.
    if (idControl >= IDC_KEY_1 && idControl <= IDC_KEY_HASH)
        return &m_btnKeys[idControl - IDC_KEY_1];
    return &m_btnDigits;
}

const CButtonGL& CPanelBluetoothCall::GetButton(int idControl) const {
    return *const_cast<CPanelBluetoothCall*>(this)->Button(idControl);
}

// Audio transfer and mute answer from members because their icons change with the mode; the others
// are fixed, and 0 means a control without an icon.
int CPanelBluetoothCall::GetIconTexture(int idControl) const {
    switch (idControl) {
    case IDC_KEYPAD:
        return 1110;
    case IDC_AUDIO_TRANSFER:
        return m_idAudioIcon;
    case IDC_MIC_MUTE:
        return m_idMuteIcon;
    case IDC_ANSWER_0:
    case IDC_ANSWER_1:
        return 1108;
    case IDC_HANGUP_0:
    case IDC_HANGUP_1:
        return 1109;
    default:
        return 0;
    }
}

// The id must lie in 1106 to 1112, as it is turned into an index without a check: 1109 gives 3.
// The button gets a pointer to this panel's own image, the same one for both icon arguments.
void CPanelBluetoothCall::SetButtonIcon(int idControl, int idTexture) {
    CImageGL* icon = &m_imgIcons[idTexture - 1106];
    Button(idControl)->SetIcon(icon, icon);
}

BOOL CPanelBluetoothCall::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                     CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                     LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // The icon images come first, since the SetButtonIcon calls further down hand them to the
    // buttons.
    for (int i = 0; i < 7; ++i)
        m_imgIcons[i].Initialize(1106 + i, nullptr, Texture(1106 + i));
    // 116 px wide, not 150: 130 px apart, the wider keys lay over each other and "Call 2" past x 800.
    BuildButton(&m_btnSelect[0], IDC_SELECT_0, 1115, 1116, 210.0f, 160.0f, kSelectWidth, 64);
    // Its right edge is at 340 + 58 = 398, just inside the screen's 400, and 14 px separate it
    // from the first select button.
    BuildButton(&m_btnSelect[1], IDC_SELECT_1, 1115, 1116, 340.0f, 160.0f, kSelectWidth, 64);
    BuildButton(&m_btnKeypad, IDC_KEYPAD, 1113, 1114, kRowX[0], kBottomRowY, 140, 100);
    BuildButton(&m_btnAudio, IDC_AUDIO_TRANSFER, 1113, 1114, kRowX[1], kBottomRowY, 140, 100);
    BuildButton(&m_btnMute, IDC_MIC_MUTE, 1113, 1114, kRowX[2], kBottomRowY, 140, 100);
    // Both slots have their own answer and hang-up button on the same spot. UpdateVisibility and
    // Render let only the shown slot's pair appear, so a press carries the id of the right call.
    for (int i = 0; i < 2; ++i) {
        BuildButton(&m_btnAnswer[i], i ? IDC_ANSWER_1 : IDC_ANSWER_0, 1115, 1116, kRowX[3], kBottomRowY, 140,
                    100);
        BuildButton(&m_btnHangup[i], i ? IDC_HANGUP_1 : IDC_HANGUP_0, 1117, 1118, kRowX[4], kBottomRowY, 140,
                    100);
    }
    // Keys "1".."9", "0", "*", "#" as a phone lays them out: 1-9 in rows, then * 0 #.
    static const WCHAR* const kKeyCaptions[kKeyCount] = {u"1", u"2", u"3", u"4", u"5", u"6",
                                                         u"7", u"8", u"9", u"0", u"*", u"#"};
    // Maps a key's index to its cell in a grid three wide. "0" has index 9 but cell 10, which is
    // column 1 of row 3, so it lands at x 0, y -80; "*" takes cell 9 to its left.
    static const int kKeyCell[kKeyCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11};
    for (int i = 0; i < kKeyCount; ++i) {
        const int cell = kKeyCell[i];
        BuildButton(&m_btnKeys[i], IDC_KEY_1 + i, 1119, 1114, -120.0f + 120.0f * (cell % 3),
                    100.0f - 60.0f * (cell / 3), kKeyWidth, kKeyHeight);
        m_btnKeys[i].SetCaption(kKeyCaptions[i]);
        m_btnKeys[i].SetCaptionAlign(5);
        m_btnKeys[i].SetCaptionSize(32, 32);
    }
    m_btnDigits.Initialize(0, this, nullptr);
    m_btnDigits.SetTextObject(pText);
    m_btnDigits.ShowBackground(FALSE);
    m_btnDigits.SetCaptionColor(kWhite, kWhite);
    m_btnDigits.SetCaptionAlign(5);
    m_btnDigits.SetCaptionSize(36, 36);
    m_btnDigits.SetSizeWH(400, 50, FALSE);
    // Text only: without a notify it takes no touches, and enabled it is drawn at full strength.
    m_btnDigits.SetPos(-120.0f, 160.0f, 0.0f, FALSE);
    SetButtonIcon(IDC_KEYPAD, 1110);
    // Takes the icons from the members, so the picture agrees with what GetIconTexture reports
    // from the start.
    SetButtonIcon(IDC_AUDIO_TRANSFER, m_idAudioIcon);
    SetButtonIcon(IDC_MIC_MUTE, m_idMuteIcon);
    for (int i = 0; i < 2; ++i) {
        SetButtonIcon(i ? IDC_ANSWER_1 : IDC_ANSWER_0, 1108);
        SetButtonIcon(i ? IDC_HANGUP_1 : IDC_HANGUP_0, 1109);
    }
    SetUpCaptions();
    // These two come last because they set the visibility and status of buttons that must all be
    // initialized by then.
    ShowKeypad(FALSE);
    UpdateVisibility();
    return TRUE;
}

// Spanish has captions under its icons, Turkish more room for them, Russian none at all.
void CPanelBluetoothCall::SetUpCaptions() {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // Without a configuration the language is 0, which matches none of the special cases below.
    const DWORD language = config ? config->GetData().idLanguage : 0;
    const WCHAR* word = GetResString(kCallWordText, -1);
    for (int i = 0; i < 2; ++i) {
        // Starts zeroed, so Russian, which skips the formatting, gets an empty caption. For the
        // others the word "Call" would give "Call 1" and "Call 2".
        WCHAR caption[64] = {};
        if (language != kRussian)
            wsprintf(caption, i ? u"%s 2" : u"%s 1", word ? word : u"");
        m_btnSelect[i].SetCaption(caption);
        m_btnSelect[i].SetCaptionAlign(5);
    }
    if (language == kRussian)
        return;
    const BOOL bSpanish = language == kSpanish;
    // SetAudioTransferMode and SetMicMute set the same Spanish words again, so a changed text has
    // to be changed there as well.
    m_btnAudio.SetCaption(bSpanish ? u"Manos\r\n libres" : u"");
    m_btnMute.SetCaption(bSpanish ? u"Mudo" : u"");
    for (CButtonGL* b : {&m_btnHangup[0], &m_btnHangup[1]})
        b->SetCaption(bSpanish ? u"Colgar" : u"");
    for (CButtonGL* b : {&m_btnKeypad, &m_btnAudio, &m_btnMute, &m_btnAnswer[0], &m_btnAnswer[1],
                         &m_btnHangup[0], &m_btnHangup[1]})
        b->SetCaptionAlign(1, 0, 65);
    // Follows the common alignment on purpose: it replaces the offset of 65 with 79 and 75 for
    // these two buttons.
    if (language == kTurkish) {
        m_btnAudio.SetCaptionAlign(1, 0, 79);
        m_btnMute.SetCaptionAlign(1, 0, 75);
        m_btnMute.SetCaption(u"\r\n");
    }
}

// Draws one line centred on the screen with the panel's single text object. A maxWidth of 0 means
// no limit, and an empty text draws nothing.
void CPanelBluetoothCall::DrawText(const CWideString& text, float scale, float y, int maxWidth) {
    if (text.GetLength() == 0)
        return;
    m_pText->SetParent(this);
    m_pText->SetText(text.GetBuffer());
    m_pText->SetMaxWidth(maxWidth > 0, maxWidth);
    m_pText->SetScale(scale, scale);
    int size[2] = {};
    m_pText->GetTextSize(size);
    m_pText->SetPos(-static_cast<float>(size[0]) / 2.0f, y, 0.0f, FALSE);
    m_pText->Render();
    // The text object is used again for the next line, which must not inherit this limit.
    m_pText->SetMaxWidth(FALSE, 0);
}

void CPanelBluetoothCall::RenderCallTexts() {
    if (!m_pText || !m_pText->IsInitialized())
        return;
    // Colour, alpha and brightness are set for each frame, before the first line, because the
    // lines below share them through the one text object.
    m_pText->SetColor(kWhite, FALSE);
    m_pText->SetAlpha(m_fAlpha, FALSE);
    m_pText->SetBrightness(m_fBrightness);
    const CallSlot& shown = m_slots[m_dwSelectCallIndex];
    DrawText(shown.strState, 1.0f, 110.0f, 0);
    // For the first 1001 ms after entry the slot's texts are drawn even with no call counted, so
    // the two replacement lines do not flash up at once. At 1000 ms the slot still shows, at 1001
    // ms the replacement does.
    if (m_dwCallCount != 0 || GetTickCount() - m_dwEnterTick < kEnterTextMs) {
        // Only the name is limited in width: an 800-pixel screen leaves it 740.
        DrawText(shown.strName, 1.0f, 60.0f, GetScreenW() - 60);
        DrawText(shown.strNumber, 0.8f, 15.0f, 0);
    } else {
        DrawText(GetResString(kStreamingText, -1), 1.0f, 60.0f, 0);
        DrawText(GetResString(kPressHangupText, -1), 0.8f, 15.0f, 0);
    }
    if (shown.bActive)
        DrawText(GetTalkTimeText(), 1.5f, kTalkTimeY, 0);
}

void CPanelBluetoothCall::Render() {
    if (!BeginRender())
        return;
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    const float luminance = config ? config->GetData().fBackLuminance : 1.0f;
    // The luminance setting dims the background alone; the frame, buttons and texts follow the
    // panel's fade only.
    const float back[4] = {1.0f, 1.0f, 1.0f, m_fAlpha * luminance};
    // The blurred and the plain background are one picture in the default skin.
    DrawPicture(Texture(9001), 0.0f, 0.0f, 800.0f, 480.0f, back);
    const float frame[4] = {1.0f, 1.0f, 1.0f, m_fAlpha};
    DrawNinePatchTexture(Texture(65), 0.0f, 10.0f, 760.0f, 440.0f, 12.0f, frame, TRUE, GL_MODULATE, TRUE);
    // Just the shown slot's pair is drawn. The index is 0 or 1 because SelectCallIndex folds it.
    CButtonGL* shownAnswer = &m_btnAnswer[m_dwSelectCallIndex];
    CButtonGL* shownHangup = &m_btnHangup[m_dwSelectCallIndex];
    for (CButtonGL* b : {&m_btnSelect[0], &m_btnSelect[1], &m_btnKeypad, &m_btnAudio, &m_btnMute, shownAnswer,
                         shownHangup}) {
        b->SetAlpha(m_fAlpha, FALSE);
        b->Render();
    }
    // Keys and call texts use the same part of the screen, so the open keypad replaces the caller,
    // state and talk time.
    if (m_bKeypadShown) {
        for (CButtonGL& key : m_btnKeys) {
            key.SetAlpha(m_fAlpha, FALSE);
            key.Render();
        }
        m_btnDigits.SetAlpha(m_fAlpha, FALSE);
        m_btnDigits.Render();
    } else {
        RenderCallTexts();
    }
    EndRender();
}
