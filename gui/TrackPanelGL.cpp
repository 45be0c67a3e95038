/*
 * Builds, moves and draws the controls that several screens have in common. The Build functions
 * place each control at its rest position and hand it textures from m_pTexManager and the text
 * object m_pText, so both have to be set before them. Notifications from the buttons and the
 * progress bar go through m_pfnToPanel, registered with this panel. The slide functions work from
 * the same rest positions, and the Render functions apply the panel's m_fAlpha at each draw.
 */
#include "TrackPanelGL.h"

#include "base/AppConfig.h"
#include "DrawGL.h"
#include "TexManagerGL.h"

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr int kFrameTexture = 229;
constexpr int kLineIcons[3] = {206, 207, 214}; // title, artist, album

} // namespace

// 75 gives "01:15". Two digits are only a minimum, so 35999 gives "599:59"; even the largest int
// needs just 11 characters, which fits the buffer with its terminator.
void CTrackPanelGL::FormatTime(WCHAR (&text)[16], int seconds) {
    if (seconds < 0)
        seconds = 0;
    wsprintf(text, u"%02d:%02d", seconds / 60, seconds % 60);
}

CTextureGL* CTrackPanelGL::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

void CTrackPanelGL::BuildButton(CButtonGL* pButton, int idControl, int idUp, int idDown, int idSelected,
                                float x, float scale) {
    pButton->Initialize(idControl, this, Texture(idUp), nullptr, Texture(idDown), nullptr,
                        idSelected ? Texture(idSelected) : Texture(idDown));
    pButton->SetUniformScale(scale);
    pButton->SetPos(x, kRowY, 0.0f, FALSE);
    pButton->SetNotify(m_pfnToPanel, this);
}

void CTrackPanelGL::BuildCaption(CButtonGL* pCaption, int idControl, float x, float y, int w, int size) {
    pCaption->Initialize(idControl, this, nullptr);
    pCaption->SetTextObject(m_pText);
    pCaption->ShowBackground(FALSE);
    pCaption->SetCaptionColor(kWhite, kWhite);
    pCaption->SetCaptionAlign(5);
    pCaption->SetCaptionSize(size, size);
    pCaption->SetSizeWH(w, 40, FALSE);
    pCaption->SetPos(x, y, 0.0f, FALSE);
}

void CTrackPanelGL::BuildButtonRow() {
    BuildButton(&m_btnHome, IDC_HOME, 204, 205, 0, -335.0f, 0.65f);
    BuildButton(&m_btnLibrary, IDC_LIBRARY, 215, 216, 0, -255.0f, 0.65f);
    BuildButton(&m_btnPrevious, IDC_PREVIOUS, 217, 218, 0, -104.0f, 0.85f);
    BuildButton(&m_btnPlay, IDC_PLAY, 208, 209, 0, 0.0f, 0.85f);
    BuildButton(&m_btnPause, IDC_PAUSE, 227, 228, 0, 0.0f, 0.85f);
    BuildButton(&m_btnNext, IDC_NEXT, 225, 226, 0, 104.0f, 0.85f);
    // Play and pause share x = 0, so code that shows one has to hide the other.
    m_btnPause.SetVisible(FALSE, FALSE);
}

void CTrackPanelGL::BuildTrackRows() {
    BuildCaption(&m_btnCounter, IDC_COUNTER, kTextX, kLineY[0], 300, 24);
    BuildCaption(&m_btnTitle, IDC_TITLE, kTextX, kLineY[1], 300, 28);
    BuildCaption(&m_btnArtist, IDC_ARTIST, kTextX, kLineY[2], 300, 24);
    BuildCaption(&m_btnAlbum, IDC_ALBUM, kTextX, kLineY[3], 300, 24);
    for (int i = 0; i < 3; ++i) {
        m_imgLineIcon[i].Initialize(kLineIcons[i], this, Texture(kLineIcons[i]));
        m_imgLineIcon[i].SetPos(kIconX, kLineY[i + 1], 0.0f, FALSE);
    }
    // The line under the counter, from the icons to the frame's edge.
    m_imgLine.Initialize(460, this, Texture(460));
    // 127 - 25 = 102, halfway between the counter at 127 and the title at 77.
    m_imgLine.SetPos(170.0f, kLineY[0] - 25.0f, 0.0f, FALSE);
}

void CTrackPanelGL::BuildProgressRow() {
    SliderParams progress = {203, 210, 202, 0, 0, 511, 16, 0, 0, 0, 0, 0, 0};
    m_sliderProgress.Initialize(IDC_PROGRESS, this, &progress, m_pTexManager);
    // The range is fixed and not the track's length, so a position has to be scaled to it: 50 s of
    // 200 s is 128.
    m_sliderProgress.SetRange(0, kProgressMax);
    m_sliderProgress.SetValue(0, FALSE);
    m_sliderProgress.SetPos(0.0f, kSeekY, 0.0f, FALSE);
    m_sliderProgress.SetNotify(m_pfnToPanel, this);
    // Both times have id 0, so TrackCaption and RowButton don't find them; SetTimeCaption reaches
    // them by index.
    BuildCaption(&m_btnTime[0], 0, -kTimeX, kSeekY, 84, 18);
    BuildCaption(&m_btnTime[1], 0, kTimeX, kSeekY, 84, 18);
}

void CTrackPanelGL::SetTimeCaption(int which, int seconds) {
    WCHAR text[16];
    FormatTime(text, seconds);
    m_btnTime[which ? 1 : 0].SetCaption(text);
}

CButtonGL* CTrackPanelGL::TrackCaption(int idControl) {
    switch (idControl) {
    case IDC_COUNTER:
        return &m_btnCounter;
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

CButtonGL* CTrackPanelGL::RowButton(int idControl) {
    switch (idControl) {
    case IDC_HOME:
        return &m_btnHome;
    case IDC_LIBRARY:
        return &m_btnLibrary;
    case IDC_PREVIOUS:
        return &m_btnPrevious;
    case IDC_PLAY:
        return &m_btnPlay;
    case IDC_PAUSE:
        return &m_btnPause;
    case IDC_NEXT:
        return &m_btnNext;
    default:
        return nullptr;
    }
}

// FALSE as well when there is no texture manager or it has no configuration.
BOOL CTrackPanelGL::IsCurrentPanel() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config && config->GetData().idCurPanel == static_cast<DWORD>(GetID());
}

// These positions repeat those of BuildTrackRows and have to change with them, or SlideHome would
// leave a row in the wrong place. The line under the counter isn't listed, so it stays put.
std::vector<CTrackPanelGL::SlidePart> CTrackPanelGL::TrackRowSlideParts() {
    return {{&m_btnCounter, kTextX, kLineY[0]},     {&m_btnTitle, kTextX, kLineY[1]},
            {&m_btnArtist, kTextX, kLineY[2]},      {&m_btnAlbum, kTextX, kLineY[3]},
            {&m_imgLineIcon[0], kIconX, kLineY[1]}, {&m_imgLineIcon[1], kIconX, kLineY[2]},
            {&m_imgLineIcon[2], kIconX, kLineY[3]}};
}

// Targets are counted from rest, not from the present position, so a second call doesn't add up.
// With dx 1000 the title goes from x 240 to 1240, past the grid's right edge at 400.
void CTrackPanelGL::SlideAway(const std::vector<SlidePart>& parts, float dx) {
    for (const SlidePart& part : parts)
        part.pObject->SetPos(part.x + dx, part.y, 0.0f, TRUE);
}

void CTrackPanelGL::SlideHome(const std::vector<SlidePart>& parts, float dx) {
    for (const SlidePart& part : parts) {
        // The jump sets where the animation starts; without it the part would slide from wherever
        // it was last.
        part.pObject->SetPos(part.x + dx, part.y, 0.0f, FALSE);
        part.pObject->SetPos(part.x, part.y, 0.0f, TRUE);
    }
}

void CTrackPanelGL::RenderAll(const std::vector<CObjectGL*>& objects) {
    for (CObjectGL* o : objects) {
        o->SetAlpha(m_fAlpha, FALSE);
        o->Render();
    }
}

void CTrackPanelGL::RenderTrackFrame() {
    const float frame[4] = {1.0f, 1.0f, 1.0f, m_fAlpha};
    DrawNinePatchTexture(Texture(kFrameTexture), 0.0f, 30.0f, 784.0f, 316.0f, 12.0f, frame, TRUE, GL_MODULATE,
                         TRUE);
}

// Leaves out the counter and the line below it, though BuildTrackRows sets them up; a screen that
// shows them has to draw them itself.
void CTrackPanelGL::RenderTrackRows() {
    RenderAll(
        {&m_imgLineIcon[0], &m_imgLineIcon[1], &m_imgLineIcon[2], &m_btnTitle, &m_btnArtist, &m_btnAlbum});
}

void CTrackPanelGL::RenderProgressRow() {
    RenderAll({&m_sliderProgress, &m_btnTime[0], &m_btnTime[1]});
}

void CTrackPanelGL::RenderButtonRow() {
    const float bar[4] = {1.0f, 1.0f, 1.0f, m_fAlpha};
    DrawNinePatchTexture(Texture(kFrameTexture), 0.0f, kRowY, 800.0f, 96.0f, 12.0f, bar, TRUE, GL_MODULATE,
                         TRUE);
    RenderAll({&m_btnHome, &m_btnLibrary, &m_btnPrevious, &m_btnPlay, &m_btnPause, &m_btnNext});
}
