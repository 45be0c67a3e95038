// The music screen's controls on the 800 x 480 grid (centre origin, y up), the track slide and its
// drawing.
#include <algorithm>

#include "base/AppConfig.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "home/TrackScreen.h"
#include "PanelBluetoothA2dp.h"
#include "shell/ResString.h"

namespace {

constexpr float kButtonRowY = -170.0f;
constexpr float kTimeRowY = -90.0f;
constexpr float kTextX = 120.0f;
constexpr float kIconX = -115.0f;
constexpr float kCoverX = -230.0f;
constexpr float kCoverY = 50.0f;
// Far enough to clear the 800-wide screen: the time caption at -330 goes to 670, and with half its
// width of 110 taken off it still starts at 615, beyond the right edge at 400.
constexpr float kSlideDistance = 1000.0f;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Turns a missing resource into an empty text, so the captions are never handed a null pointer.
const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

} // namespace

CTextureGL* CPanelBluetoothA2dp::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

// All six buttons share the size and the row. At 120 wide and 150 apart they leave gaps of 30, so
// a wider button would soon touch its neighbours.
void CPanelBluetoothA2dp::BuildButton(CButtonGL* pButton, int idControl, int idUp, int idDown, float x) {
    pButton->Initialize(idControl, this, Texture(idUp), nullptr, Texture(idDown), nullptr, Texture(idDown));
    pButton->SetSizeWH(120, 90, FALSE);
    pButton->SetPos(x, kButtonRowY, 0.0f, FALSE);
    pButton->SetNotify(CPanelFade::ToPanel, this);
}

void CPanelBluetoothA2dp::BuildCaption(CButtonGL* pCaption, int idControl, float x, float y, int w,
                                       int size) {
    pCaption->Initialize(idControl, this, nullptr);
    pCaption->SetTextObject(m_pText);
    pCaption->ShowBackground(FALSE);
    pCaption->SetCaptionColor(kWhite, kWhite);
    pCaption->SetCaptionAlign(5);
    pCaption->SetCaptionSize(size, size);
    pCaption->SetSizeWH(w, 44, FALSE);
    // Text only: without a notify it takes no touches, and enabled it is drawn at full strength.
    pCaption->SetPos(x, y, 0.0f, FALSE);
}

void CPanelBluetoothA2dp::BuildDecorations() {
    // The texture id doubles as the control id. The four icons at kIconX use the same y values as
    // the status, title, artist and album captions built in Initialize, so a row moved there has
    // to be moved here too. Picture 460 lies between the status and title rows.
    const struct {
        int idTexture;
        float x, y;
    } decor[5] = {{460, kTextX, 122.0f},
                  {298, kIconX, 150.0f},
                  {206, kIconX, 95.0f},
                  {207, kIconX, 45.0f},
                  {214, kIconX, -5.0f}};
    for (int i = 0; i < 5; ++i) {
        m_imgDecor[i].Initialize(decor[i].idTexture, this, Texture(decor[i].idTexture));
        m_imgDecor[i].SetPos(decor[i].x, decor[i].y, 0.0f, FALSE);
    }
}

BOOL CPanelBluetoothA2dp::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                     CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                     LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    BuildButton(&m_btnHome, IDC_HOME, 204, 205, -300.0f);
    BuildButton(&m_btnPrevious, IDC_PREVIOUS, 217, 218, -150.0f);
    BuildButton(&m_btnPlay, IDC_PLAY, 208, 209, 0.0f);
    // Pause stands on the same spot as play, so only one of the two may be visible at a time; the
    // panel starts with play.
    BuildButton(&m_btnPause, IDC_PAUSE, 227, 228, 0.0f);
    BuildButton(&m_btnNext, IDC_NEXT, 225, 226, 150.0f);
    BuildButton(&m_btnLibrary, IDC_LIBRARY, 215, 216, 300.0f);
    m_btnPause.SetVisible(FALSE, FALSE);
    SliderParams progress = {203, 210, 0, 0, 0, 520, 24, 0, 0, 0, 0, 0, 0};
    m_sliderProgress.Initialize(IDC_PROGRESS, this, &progress, pTexManager);
    // Range and value are set before the notify is attached, so this setup cannot reach the panel
    // through it as if the user had moved the slider.
    m_sliderProgress.SetRange(0, kProgressMax);
    m_sliderProgress.SetValue(0, FALSE);
    m_sliderProgress.SetPos(0.0f, kTimeRowY, 0.0f, FALSE);
    m_sliderProgress.SetNotify(CPanelFade::ToPanel, this);
    BuildCaption(&m_btnStatus, IDC_STATUS, kTextX, 150.0f, 440, 24);
    BuildCaption(&m_btnTitle, IDC_TITLE, kTextX, 95.0f, 440, 32);
    BuildCaption(&m_btnArtist, IDC_ARTIST, kTextX, 45.0f, 440, 26);
    BuildCaption(&m_btnAlbum, IDC_ALBUM, kTextX, -5.0f, 440, 26);
    // Both time captions carry control id 0 and Caption() has no case for them, so they are
    // reached through their index in m_btnTime: 0 on the left, 1 on the right.
    BuildCaption(&m_btnTime[0], 0, -330.0f, kTimeRowY, 110, 24);
    BuildCaption(&m_btnTime[1], 0, 330.0f, kTimeRowY, 110, 24);
    m_imgCoverFrame.Initialize(200, this, Texture(200));
    m_imgCoverFrame.SetPos(kCoverX, kCoverY, 0.0f, FALSE);
    m_imgCover.Initialize(IDC_COVER, this, Texture(1));
    m_imgCover.SetPos(kCoverX, kCoverY, 0.0f, FALSE);
    // Needs both images initialized, because the cover is fitted to the frame.
    FitCoverInFrame();
    BuildDecorations();
    SetCaptionText(IDC_STATUS, Res(11));
    SetCaptionText(IDC_TITLE, Res(111));
    SetCaptionText(IDC_ARTIST, Res(107));
    SetCaptionText(IDC_ALBUM, Res(106));
    SetTimeCaption(0, 0);
    SetTimeCaption(1, 0);
    return TRUE;
}

void CPanelBluetoothA2dp::FitCoverInFrame() {
    CTrackScreen::FitCover(&m_imgCover, m_imgCoverFrame, 1.0f);
}

// Knows the four text captions only. The null for any other id is what lets Button() and
// SetCaptionText() tell that there is no such caption.
CButtonGL* CPanelBluetoothA2dp::Caption(int idControl) {
    switch (idControl) {
    case IDC_STATUS:
        return &m_btnStatus;
    case IDC_TITLE:
        return &m_btnTitle;
    case IDC_ARTIST:
        return &m_btnArtist;
    case IDC_ALBUM:
        return &m_btnAlbum;
    default:
        return nullptr;
    }
}

CButtonGL* CPanelBluetoothA2dp::Button(int idControl) {
    switch (idControl) {
    case IDC_HOME:
        return &m_btnHome;
    case IDC_PLAY:
        return &m_btnPlay;
    case IDC_PAUSE:
        return &m_btnPause;
    case IDC_PREVIOUS:
        return &m_btnPrevious;
    case IDC_NEXT:
        return &m_btnNext;
    case IDC_LIBRARY:
        return &m_btnLibrary;
    default:
        return Caption(idControl);
    }
}

// The const_cast reuses the one lookup table and changes nothing. An unknown id yields the home
// button, so a caller cannot tell it from a real request for IDC_HOME.
const CButtonGL& CPanelBluetoothA2dp::GetButton(int idControl) const {
    CButtonGL* button = const_cast<CPanelBluetoothA2dp*>(this)->Button(idControl);
    return button ? *button : m_btnHome;
}

// Gives an empty text, not null, both for an unknown id and for a caption that has no text yet.
const WCHAR* CPanelBluetoothA2dp::GetCaption(int idControl) const {
    CButtonGL* caption = const_cast<CPanelBluetoothA2dp*>(this)->Caption(idControl);
    return caption && caption->GetCaption() ? caption->GetCaption() : u"";
}

// A text too wide for its line ends in "...".
void CPanelBluetoothA2dp::SetCaptionText(int idControl, const WCHAR* text) {
    if (CButtonGL* caption = Caption(idControl))
        caption->SetCaption(text, TRUE);
}

// A slide that runs lets a second next or previous change the track without a second slide.
void CPanelBluetoothA2dp::StartTrackSlide(BOOL bNext) {
    if (!IsCurrentPanel() || m_bSliding)
        return;
    m_bSliding = TRUE;
    m_bSlideNext = bNext;
    m_bSlideBack = FALSE;
    // A net count: two slides to next and one to previous add 1 + 1 - 1 = 1. Requests turned away
    // above, off the current page or during a slide, are not counted.
    m_iTrackSlides += bNext ? 1 : -1;
    const float dx = bNext ? kSlideDistance : -kSlideDistance;
    // The targets are relative to where the objects stand, which is why a running slide must block
    // a new one: the offsets would add up. The list type is spelled out because button and image
    // pointers have no common type that the compiler would deduce.
    for (CObjectGL* o :
         std::initializer_list<CObjectGL*>{&m_btnTitle, &m_btnArtist, &m_btnAlbum, &m_btnTime[0],
                                           &m_btnTime[1], &m_imgCoverFrame, &m_imgCover})
        o->SetPos(o->GetPosX() + dx, o->GetPosY(), 0.0f, TRUE);
}

// Out on one side, then in from the other.
void CPanelBluetoothA2dp::StepSlide() {
    // Render calls this for each drawn frame. The title stands in for all seven objects, since
    // their animations are started together.
    if (!m_bSliding || !m_btnTitle.IsAnimationDone())
        return;
    // The second leg has ended, so the objects are home again and StartTrackSlide may run once
    // more.
    if (m_bSlideBack) {
        m_bSliding = FALSE;
        return;
    }
    m_bSlideBack = TRUE;
    // The side opposite to the way out: for next, the title left from 120 to 1120, now jumps to
    // -880 and runs back to 120.
    const float from = m_bSlideNext ? -kSlideDistance : kSlideDistance;
    // These repeat the positions given in Initialize and must follow the order of the objects
    // array below; a changed layout needs both places changed, or the slide ends somewhere else.
    const float homes[7][2] = {{kTextX, 95.0f},      {kTextX, 45.0f},     {kTextX, -5.0f},
                               {-330.0f, kTimeRowY}, {330.0f, kTimeRowY}, {kCoverX, kCoverY},
                               {kCoverX, kCoverY}};
    CObjectGL* objects[7] = {&m_btnTitle,   &m_btnArtist,     &m_btnAlbum, &m_btnTime[0],
                             &m_btnTime[1], &m_imgCoverFrame, &m_imgCover};
    for (int i = 0; i < 7; ++i) {
        // The first call jumps without animation and the second animates home. Without the jump
        // the objects would come back from the side they left by.
        objects[i]->SetPos(homes[i][0] + from, homes[i][1], 0.0f, FALSE);
        objects[i]->SetPos(homes[i][0], homes[i][1], 0.0f, TRUE);
    }
}

void CPanelBluetoothA2dp::Render() {
    if (!BeginRender())
        return;
    CTrackScreen::DrawBackdrop(m_pTexManager, m_fAlpha);
    const float frame[4] = {1.0f, 1.0f, 1.0f, m_fAlpha};
    DrawNinePatchTexture(Texture(229), 0.0f, 10.0f, 760.0f, 440.0f, 12.0f, frame, TRUE, GL_MODULATE, TRUE);
    // Moves the slide on before anything that slides is drawn, so the frame that jumps to the far
    // side already draws the objects there.
    StepSlide();
    m_imgCoverFrame.SetAlpha(m_fAlpha, FALSE);
    m_imgCoverFrame.Render();
    // The frame is drawn in any case, the cover only while A2DP is connected.
    if (m_bA2dpConnected) {
        m_imgCover.SetAlpha(m_fAlpha, FALSE);
        m_imgCover.Render();
    }
    for (CImageGL& decor : m_imgDecor) {
        decor.SetAlpha(m_fAlpha, FALSE);
        decor.Render();
    }
    for (CButtonGL* b : {&m_btnStatus, &m_btnTitle, &m_btnArtist, &m_btnAlbum, &m_btnTime[0], &m_btnTime[1],
                         &m_btnHome, &m_btnPrevious, &m_btnPlay, &m_btnPause, &m_btnNext, &m_btnLibrary}) {
        b->SetAlpha(m_fAlpha, FALSE);
        b->Render();
    }
    m_sliderProgress.SetAlpha(m_fAlpha, FALSE);
    m_sliderProgress.Render();
    // Checked once per drawn frame, so it rests while BeginRender() refuses to draw.
    if (IsReady())
        CheckAutoResume();
    EndRender();
}
