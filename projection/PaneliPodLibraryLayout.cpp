// The iPod browse screen's controls on the 800 x 480 grid (centre origin, y up): the device column on
// the left (Playing, four device rows, Home), the caption and Return along the top right of it, the
// browse list under them; and the drawing.
#include "base/ScreenMetrics.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "home/TrackScreen.h"
#include "media/MediaListStyle.h"
#include "PaneliPodLibrary.h"
#include "shell/ResString.h"

namespace {

constexpr int kColumnWidth = 186;
constexpr int kRowHeight = 80;
// Centre of the column at the left edge: -400 + 186 / 2 = -307.
constexpr float kColumnX = -307.0f;
// Centre of an 80-high button touching the top edge: 240 - 40 = 200. Home uses the negative value
// and so touches the bottom edge.
constexpr float kColumnButtonY = 200.0f;
constexpr int kReturnWidth = 150;
// What the column and Return leave of the top line: 800 - 186 - 150 = 464.
constexpr int kCaptionWidth = 800 - kColumnWidth - kReturnWidth;
constexpr float kTopY = 200.0f;
// The browse list is 614 wide and reaches from -214 to 400, so its centre is 93, half the column's
// width.
constexpr float kListX = (kColumnWidth) / 2.0f;
// Below the 80-high top line the list is 400 high, from 160 down to -240, which puts its centre at
// -40.
constexpr float kListY = -40.0f;
constexpr int kFace = 283;
constexpr int kPressedFace = 282;
constexpr int kTextReturn = 236;
constexpr int kTextHome = 118;
constexpr int kTextPlaying = 119;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kAccent[4] = {0.18f, 0.77f, 0.90f, 1.0f};
// Each icon's pictures: normal, selected.
constexpr int kIconIds[CPaneliPodLibrary::kIcons][2] = {
    {1531, 1532}, {1533, 1534}, {1535, 1536}, {1537, 1538}, {1539, 1540}};
// Rows follow the picture numbers in kDeviceOrder, so the two tables must be changed together.
constexpr int kDeviceIcons[4][2] = {{249, 248}, {252, 251}, {1503, 1504}, {267, 266}};

const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

} // namespace

CTextureGL* CPaneliPodLibrary::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

CButtonGL& CPaneliPodLibrary::GetButton(int idControl) {
    switch (idControl) {
    case IDC_HOME:
        return m_btnHome;
    case IDC_PLAYING:
        return m_btnPlaying;
    case IDC_RETURN:
        return m_btnReturn;
    default:
        // An id that matches no button gives the caption, so callers get a valid reference for any
        // id.
        return m_btnCaption;
    }
}

void CPaneliPodLibrary::BuildColumnButton(CButtonGL& button, int id, int idText, CImageGL& icon, float y) {
    button.Initialize(id, this, Texture(kFace), nullptr, Texture(kPressedFace), nullptr,
                      Texture(kPressedFace));
    button.SetTextObject(m_pText);
    button.SetSizeWH(kColumnWidth, kRowHeight, FALSE);
    button.SetCaption(Res(idText));
    button.SetCaptionSize(22, 22);
    button.SetCaptionColor(kWhite, kWhite);
    button.SetCaptionAlign(5, 20, 0);
    // One picture serves both states here; Initialize replaces the pair for Playing, which has
    // two.
    button.SetIcon(&icon, &icon, -58.0f, 0.0f);
    button.SetPos(kColumnX, y, 0.0f, FALSE);
    button.SetNotify(CPanelFade::ToPanel, this);
}

void CPaneliPodLibrary::BuildImages() {
    // The same number serves as the image's id and as the id of its texture.
    auto image = [this](CImageGL& img, int id) { img.Initialize(id, nullptr, Texture(id)); };
    image(m_imgPlaying[0], 267);
    image(m_imgPlaying[1], 266);
    // The home picture is 120 x 90 around its glyph: drawn at 53 x 40 beside the caption.
    image(m_imgHome, 205);
    m_imgHome.SetSizeWH(53, 40, FALSE);
    // The arrow's picture is 64 x 64 around its glyph: drawn at 40 x 40 before the caption.
    image(m_imgReturn, 1308);
    m_imgReturn.SetSizeWH(40, 40, FALSE);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
            image(m_imgDevice[i][j], kDeviceIcons[i][j]);
    for (int i = 0; i < kIcons; ++i)
        for (int j = 0; j < 2; ++j)
            image(m_imgIcon[i][j], kIconIds[i][j]);
}

void CPaneliPodLibrary::BuildLists() {
    // Four rows of 80 make 320. Centred on 0, the list spans 160 to -160 and just fills the gap
    // between Playing and Home.
    ListBoxStyle device = CMediaListStyle::Of(kColumnWidth, kDeviceRows * kRowHeight);
    device.bNoScrollBar = 1;
    device.idRowSelected = 1411;
    m_listDevice.Initialize(IDC_DEVICE_LIST, this, &device, m_pTexManager);
    m_listDevice.SetFontSizes(20, 0, 0);
    m_listDevice.SetPos(kColumnX, 0.0f, 0.0f, FALSE);
    // The column is meant to stay still, so it has neither a scroll bar nor swiping.
    m_listDevice.EnableSwipe(FALSE);
    ListBoxStyle browse = CMediaListStyle::Of(800 - kColumnWidth, 480 - kRowHeight);
    m_listBrowse.Initialize(IDC_BROWSE_LIST, this, &browse, m_pTexManager);
    m_listBrowse.SetFontSizes(30, 0, 0);
    m_listBrowse.SetPos(kListX, kListY, 0.0f, FALSE);
    // Both lists share text object, colours and notification target. Their control ids tell
    // HandleControlMSG which one was tapped.
    for (CListBoxGL* list : {&m_listDevice, &m_listBrowse}) {
        list->SetTextObject(m_pText);
        list->SetTextColors(kWhite, kAccent, kAccent);
        list->SetSortMode(0);
        list->SetNotify(CPanelFade::ToPanel, this);
        list->EnableNotify(TRUE);
    }
}

BOOL CPaneliPodLibrary::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                   HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                   int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // The pictures come first because buttons and rows are given pointers to them. They are
    // members of the panel, so those pointers hold as long as the panel does.
    BuildImages();
    BuildColumnButton(m_btnPlaying, IDC_PLAYING, kTextPlaying, m_imgPlaying[0], kColumnButtonY);
    // Replaces the single picture set by BuildColumnButton with the normal and selected pair.
    m_btnPlaying.SetIcon(&m_imgPlaying[0], &m_imgPlaying[1], -58.0f, 0.0f);
    BuildColumnButton(m_btnHome, IDC_HOME, kTextHome, m_imgHome, -kColumnButtonY);
    BuildLists();
    // The caption: a face without a touch of its own.
    m_btnCaption.Initialize(0, this, Texture(kFace));
    m_btnCaption.SetTextObject(m_pText);
    m_btnCaption.SetSizeWH(kCaptionWidth, kRowHeight, FALSE);
    m_btnCaption.SetCaptionSize(28, 28);
    m_btnCaption.SetCaptionColor(kWhite, kWhite);
    m_btnCaption.SetCaptionAlign(5);
    // The centre is -400 + 186 + 232 = 18, so the caption spans -214 to 250 and meets Return's
    // left edge.
    m_btnCaption.SetPos(-400.0f + kColumnWidth + kCaptionWidth / 2.0f, kTopY, 0.0f, FALSE);
    m_btnReturn.Initialize(IDC_RETURN, this, Texture(kFace), nullptr, Texture(kPressedFace), nullptr,
                           Texture(kPressedFace));
    m_btnReturn.SetTextObject(m_pText);
    m_btnReturn.SetSizeWH(kReturnWidth, kRowHeight, FALSE);
    m_btnReturn.SetCaption(Res(kTextReturn));
    m_btnReturn.SetCaptionSize(22, 22);
    m_btnReturn.SetCaptionColor(kWhite, kWhite);
    m_btnReturn.SetCaptionAlign(5, 20, 0);
    m_btnReturn.SetIcon(&m_imgReturn, &m_imgReturn, -50.0f, 0.0f);
    // The centre is 400 - 75 = 325, which puts Return flush with the right edge.
    m_btnReturn.SetPos(400.0f - kReturnWidth / 2.0f, kTopY, 0.0f, FALSE);
    m_btnReturn.SetNotify(CPanelFade::ToPanel, this);
    // The same text SetBrowserLevel restores for levels 0 and 1.
    SetCaption(Res(95));
    // Comes last, since it needs the initialized list and the device pictures. With no device
    // attached yet it leaves four blank rows.
    RebuildDeviceList();
    return TRUE;
}

// When BeginRender refuses the frame, EndRender is skipped too. The backdrop is drawn first so
// that the controls lie on top of it.
void CPaneliPodLibrary::Render() {
    if (!BeginRender())
        return;
    CTrackScreen::DrawBackdrop(m_pTexManager, m_fAlpha);
    for (CControlGL* c : std::initializer_list<CControlGL*>{&m_listDevice, &m_listBrowse, &m_btnCaption,
                                                            &m_btnReturn, &m_btnHome, &m_btnPlaying}) {
        // The panel's alpha is handed to each control on every frame, so a fade moves them all
        // together.
        c->SetAlpha(m_fAlpha, FALSE);
        c->Render();
    }
    EndRender();
}
