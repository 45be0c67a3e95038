// The browser's screen on the 800 x 480 grid (centre origin, y up, scaled), arranged as the media
// library's: the device list in the left column between "Playing" and "Home", five buttons along the
// top, the lists right of the column and below the top row; the spinner while a scan runs.
#include <algorithm>
#include <utility>

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "gui/TextureGL.h"
#include "home/PanelFade.h"
#include "MediaListStyle.h"
#include "PanelImageLibrary.h"
#include "shell/ResString.h"

namespace {

// The column covers x from -400 to -214 with its centre at -307. The other 614 units go to the
// five top buttons, 122.8 each, and to the lists, whose centre is 307 further right, at 93.
constexpr float kColumnWidth = 186.0f;
constexpr float kColumnX = -400.0f + kColumnWidth / 2;
constexpr float kTopRowY = 200.0f;
constexpr float kTabWidth = (800.0f - kColumnWidth) / 5;
constexpr float kListX = -400.0f + kColumnWidth + 307.0f;
// A list 400 high around -40 runs from -240 to 160, the lower edge of the top row, whose 80 high
// buttons stand around 200.
constexpr float kListY = -40.0f;
constexpr int kRussian = 11;
constexpr LONG kIconSide = 38;
constexpr float kIconY = 15.0f;
constexpr DWORD kIdleFrameMs = 500;
constexpr DWORD kScanFrameMs = 30;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kGrey[4] = {0.9f, 0.9f, 0.9f, 1.0f};

// Pictures of the library's screen and the browser's own.
enum Texture {
    TEX_BLUR_BACKGROUND = 2000,
    TEX_BACKGROUND = 2001,
    TEX_PLAYING = 289,
    TEX_PRESSED = 242,
    TEX_PLAYING_ICON = 280,
    TEX_HOME = 288,
    TEX_HOME_ICON = 205,
    TEX_TAB_UP = 283,
    TEX_TAB_DOWN = 282,
    TEX_MUSIC_ICON = 244,
    TEX_VIDEO_ICON = 270,
    TEX_IMAGE_ICON = 263,
    TEX_FOLDER_ICON = 275,
    TEX_SEARCH_ICON = 272,
    TEX_SPINNER = 713,
    TEX_SD_ROW = 248,
    TEX_USB_ROW = 251,
    TEX_FOLDER_ROW = 74,
    TEX_PICTURE_ROW = 3808,
};

// Takes a grid length or coordinate to pixels; the origin is the centre, so no offset is added. At
// a scale of 1.5, 100 becomes 150.
float X(float x) {
    return x * static_cast<float>(ScreenScaleX);
}

float Y(float y) {
    return y * static_cast<float>(ScreenScaleY);
}

} // namespace

// Within the class this name hides the enum Texture above; its enumerators stay usable because
// they are unscoped.
CTextureGL* CPanelImageLibrary::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

// Sets up the images first, then the lists and buttons that are given their addresses, and calls
// ShowView last, when the lists it chooses from exist.
BOOL CPanelImageLibrary::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                    CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                    LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the blurred background and 1 the plain one, the order Render counts on.
        const int id = i == 0 ? TEX_BLUR_BACKGROUND : TEX_BACKGROUND;
        m_imgBackground[i].Initialize(id, nullptr, Texture(id));
        SIZE size = {};
        if (m_imgBackground[i].GetTexture())
            m_imgBackground[i].GetTexture()->GetSize(&size);
        // Without a texture the size stays zero and the scale is left alone, which also avoids a
        // division by zero. A 400 x 240 picture on an 800 x 480 screen gets a factor of 2 both
        // ways.
        if (size.cx > 0 && size.cy > 0) // the whole screen, whatever the picture's size
            m_imgBackground[i].SetScale(static_cast<float>(ScreenWidth) / static_cast<float>(size.cx),
                                        static_cast<float>(ScreenHeight) / static_cast<float>(size.cy), 1.0f,
                                        FALSE);
    }
    struct Icon {
        CImageGL* pImage;
        int id;
    } const icons[] = {{&m_imgPictureRow, TEX_PICTURE_ROW},
                       {&m_imgFolderRow, TEX_FOLDER_ROW},
                       {&m_imgSdRow, TEX_SD_ROW},
                       {&m_imgUsbRow, TEX_USB_ROW},
                       {&m_imgMusicIcon, TEX_MUSIC_ICON},
                       {&m_imgVideoIcon, TEX_VIDEO_ICON},
                       {&m_imgImageIcon, TEX_IMAGE_ICON},
                       {&m_imgViewPictures, TEX_PICTURE_ROW},
                       {&m_imgViewFolders, TEX_FOLDER_ICON},
                       {&m_imgSearchIcon, TEX_SEARCH_ICON},
                       {&m_imgPlayingIcon, TEX_PLAYING_ICON},
                       {&m_imgHomeIcon, TEX_HOME_ICON},
                       {&m_imgSpinner, TEX_SPINNER}};
    for (const Icon& icon : icons)
        icon.pImage->Initialize(icon.id, nullptr, Texture(icon.id));
    m_imgSpinner.SetUniformScale(1.44f);
    m_imgSpinner.SetPos(X(kListX), Y(kListY), 0.0f, FALSE);
    // The three lists take the same place, so no more than one should be visible; they start
    // hidden and ShowView picks one.
    for (auto [list, id] :
         {std::pair{&m_listPicture, IDC_PICTURE_LIST}, std::pair{&m_listFolder, IDC_FOLDER_LIST},
          std::pair{&m_listSearch, IDC_SEARCH_LIST}}) {
        InitList(*list, id, kListX, kListY, 614.0f, 400.0f, 22);
        list->SetVisible(FALSE, FALSE);
    }
    BuildColumn();
    BuildTopButtons();
    m_lblEmpty.Initialize(0, this, nullptr);
    m_lblEmpty.SetTextObject(m_pText);
    m_lblEmpty.ShowBackground(FALSE);
    m_lblEmpty.SetCaptionColor(kGrey, kGrey);
    m_lblEmpty.SetCaptionAlign(5);
    m_lblEmpty.SetCaptionSize(32, 32);
    m_lblEmpty.SetSizeWH(600, 40, FALSE);
    m_lblEmpty.SetCaption(GetResString(102, -1));
    m_lblEmpty.SetPos(X(kListX), Y(kListY), 0.0f, FALSE);
    ShowView(FALSE);
    return TRUE;
}

// The size reaches the list through the style, so it is scaled to pixels before the style is made.
// The font size is passed on as given.
void CPanelImageLibrary::InitList(CListBoxGL& list, int id, float x, float y, float w, float h, int font) {
    const ListBoxStyle style = CMediaListStyle::Of(static_cast<int>(X(w)), static_cast<int>(Y(h)));
    list.Initialize(id, this, &style, m_pTexManager);
    list.SetTextObject(m_pText);
    list.SetFontSizes(font, 0, 0);
    list.SetNotify(CPanelFade::ToPanel, this);
    list.EnableNotify(TRUE);
    list.SetPos(X(x), Y(y), 0.0f, FALSE);
}

// w and h are grid units, cut to whole pixels: 186 at a scale of 1.28 gives 238. With pIcon null
// no icon is set; the column keys use this because RenderColumnIcons draws theirs.
void CPanelImageLibrary::BuildButton(CButtonGL& button, int id, int idUp, int idDown, CImageGL* pIcon,
                                     float x, float y, int w, int h) {
    button.Initialize(id, this, Texture(idUp), nullptr, Texture(idDown));
    button.SetSizeWH(static_cast<int>(X(static_cast<float>(w))), static_cast<int>(Y(static_cast<float>(h))),
                     FALSE);
    button.SetTextObject(m_pText);
    button.SetCaptionColor(kWhite, kWhite);
    button.SetCaptionSize(20, 20);
    button.SetCaptionAlign(5, 0, -24);
    if (pIcon)
        button.SetIcon(pIcon, pIcon, 0.0f, kIconY);
    button.SetPos(X(x), Y(y), 0.0f, FALSE);
    button.SetNotify(CPanelFade::ToPanel, this);
}

// The column keys' icons stand above their captions, at most kIconSide a side (a button draws its own
// icon at the picture's size). A skin's picture has its size once it is loaded, so this is done as
// each frame is drawn.
void CPanelImageLibrary::RenderColumnIcons() {
    const std::pair<CImageGL*, const CButtonGL*> icons[] = {{&m_imgPlayingIcon, &m_btnPlaying},
                                                            {&m_imgHomeIcon, &m_btnHome}};
    for (auto [pIcon, pButton] : icons) {
        SIZE size = {};
        if (pIcon->GetTexture())
            pIcon->GetTexture()->GetSize(&size);
        // A 76 x 50 picture has a longer side of 76 and is drawn at 0.5; a 30 x 30 one stays at 1.
        // With no texture the side is 0, which also gives 1.
        const LONG side = std::max(size.cx, size.cy);
        pIcon->SetUniformScale(side > kIconSide ? kIconSide / static_cast<float>(side) : 1.0f);
        // Position and alpha are taken from the button and the panel in each frame, so the icon
        // follows a moving button and fades with the panel.
        pIcon->SetPos(pButton->GetPosX(), pButton->GetPosY() + Y(kIconY), 0.0f, FALSE);
        pIcon->SetAlpha(GetAlpha(), FALSE);
        pIcon->Render();
    }
}

void CPanelImageLibrary::BuildColumn() {
    BuildButton(m_btnPlaying, IDC_PLAYING, TEX_PLAYING, TEX_PRESSED, nullptr, kColumnX, kTopRowY, 186, 80);
    m_btnPlaying.SetCaption(GetResString(119, -1));
    BuildButton(m_btnHome, IDC_HOME, TEX_HOME, TEX_PRESSED, nullptr, kColumnX, -kTopRowY, 186, 80);
    m_btnHome.SetCaption(GetResString(118, -1));
    // The list, 320 high around 0, fills the gap between the two keys, from -160 to 160. It must
    // be set up before RebuildDeviceList fills it.
    InitList(m_listDevice, IDC_DEVICE_LIST, kColumnX, 0.0f, kColumnWidth, 320.0f, 18);
    RebuildDeviceList();
}

void CPanelImageLibrary::BuildTopButtons() {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // In Russian the picture button's caption comes from here and not from the string table.
    // Without a configuration the table's text is used.
    const BOOL bRussian = config && config->GetData().idLanguage == kRussian;
    struct Tab {
        CButtonGL* pButton;
        int id;
        CImageGL* pIcon;
        const WCHAR* caption;
    } const tabs[] = {{&m_btnMusic, IDC_MUSIC, &m_imgMusicIcon, GetResString(22, -1)},
                      {&m_btnVideo, IDC_VIDEO, &m_imgVideoIcon, GetResString(23, -1)},
                      {&m_btnImage, IDC_IMAGE, &m_imgImageIcon, bRussian ? u"карта" : GetResString(24, -1)},
                      {&m_btnView, IDC_VIEW, &m_imgViewPictures, GetResString(221, -1)},
                      {&m_btnSearch, IDC_SEARCH, &m_imgSearchIcon, GetResString(120, -1)}};
    // Centre of the first button: -214 + 61.4 = -152.6. The last one is four steps of 122.8
    // further on, at 338.6, so the row ends at 400.
    float x = -400.0f + kColumnWidth + kTabWidth / 2;
    for (const Tab& tab : tabs) {
        BuildButton(*tab.pButton, tab.id, TEX_TAB_UP, TEX_TAB_DOWN, tab.pIcon, x, kTopRowY,
                    static_cast<int>(kTabWidth), 80);
        tab.pButton->SetCaption(tab.caption);
        x += kTabWidth;
    }
    m_btnImage.SetStatus(CButtonGL::kSelected);
}

// The lists take touches while no scan runs; the buttons and the device list also only while the
// shown list's letter pad is closed.
void CPanelImageLibrary::UpdateTouchable(CListBoxGL* pShown) {
    // Read once, because the scan thread may clear the flag at any moment and the lists and
    // buttons should agree within one frame.
    const BOOL bIdle = !m_bScanning;
    // The lists lie on top of one another, so the two that are not shown must refuse touches meant
    // for the third.
    for (CListBoxGL* list : {&m_listPicture, &m_listFolder, &m_listSearch})
        list->SetEnable(bIdle && list == pShown);
    const BOOL bButtons = bIdle && !pShown->IsLetterPadShown();
    for (CControlGL* control :
         std::initializer_list<CControlGL*>{&m_listDevice, &m_btnPlaying, &m_btnHome, &m_btnMusic,
                                            &m_btnVideo, &m_btnImage, &m_btnView, &m_btnSearch})
        control->SetEnable(bButtons);
}

void CPanelImageLibrary::Render() {
    if (!BeginRender())
        return;
    CListBoxGL* lists[3] = {&m_listPicture, &m_listFolder, &m_listSearch};
    // A view mode out of range falls back to the picture list instead of reading past the array.
    CListBoxGL* pShown = lists[m_iViewMode >= 0 && m_iViewMode < 3 ? m_iViewMode : 0];
    UpdateTouchable(pShown);
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    CImageGL& background = m_imgBackground[config && config->GetData().bBlurEffect ? 0 : 1];
    background.SetAlpha(GetAlpha(), FALSE);
    background.Render();
    m_listDevice.Render();
    m_btnPlaying.Render();
    m_btnHome.Render();
    // Drawn after the two keys, or their faces would cover the icons.
    RenderColumnIcons();
    if (!m_bScanning) {
        // The lock is recursive, so code called from here on this thread may take it again.
        auto lock = LockLists();
        pShown->Render();
        if (m_iViewMode != 1 && pShown->GetItemCount() == 0)
            m_lblEmpty.Render();
        // An empty search result goes back to the picture list after kEmptySearchMs. The unsigned
        // tick difference stays right when GetTickCount wraps. pShown keeps the old list until the
        // next frame.
        if (m_iViewMode == 2 && pShown->GetItemCount() == 0 && GetTickCount() - m_dwViewTick > kEmptySearchMs)
            SetViewMode(0);
    }
    for (CButtonGL* button : {&m_btnMusic, &m_btnVideo, &m_btnImage, &m_btnView, &m_btnSearch})
        button->Render();
    if (m_bScanning) {
        SetFrameInterval(kScanFrameMs);
        // Five degrees a frame at 30 ms make a turn of about 2.2 seconds; the angle goes by frames
        // drawn and not by time.
        m_fSpinnerAngle -= 5.0f;
        if (m_fSpinnerAngle < -360.0f)
            m_fSpinnerAngle = 0.0f;
        TransformGL tf;
        m_imgSpinner.GetTargetTransform(tf);
        tf.fRotateZ = m_fSpinnerAngle;
        m_imgSpinner.SetTransform(tf);
        m_imgSpinner.Render();
    } else {
        // A list flipping in moves at the scan's pace, not at two frames a second.
        SetFrameInterval(pShown->IsAnimationDone() ? kIdleFrameMs : kScanFrameMs);
    }
    EndRender();
}

void CPanelImageLibrary::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
}

void CPanelImageLibrary::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
    // A letter pad left open would keep the buttons disabled through UpdateTouchable when the
    // panel is shown again.
    if (m_listPicture.IsLetterPadShown())
        m_listPicture.SetLetterPad(FALSE, nullptr);
}
