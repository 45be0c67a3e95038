/*
 * Shows one folder as a scrolling list with its path above, and lets touches open folders or pick
 * a file. The current folder and filter are held as text; changing either only sets
 * m_bRefreshPending, and Render rebuilds the rows from CExplorerFolder::List once the list is at
 * rest. Until then the rows still belong to the former folder, so touches are refused. A tap goes
 * from OnTouchUp to OpenSelectedItem, which stores the file's name or moves the path one level
 * down or up.
 */
#include "ExplorerGL.h"

#include "ListItemGL.h"
#include "TexManagerGL.h"
#include "TextGL.h"

namespace {

// Skin pictures of the entry types, in the order of CExplorerFolder::EntryType.
const int kTypeIcons[] = {74, 74, 73, 75, 76, 73};

const WCHAR kRoot[] = u"\\";
const WCHAR kUp[] = u"..";

} // namespace

CExplorerGL::CExplorerGL() : m_strFolder(kRoot) {
    m_bExclusiveTouch = TRUE;
}

CExplorerGL::~CExplorerGL() = default;

BOOL CExplorerGL::Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager) {
    m_pTexManager = pTexManager;
    m_idControl = id;
    CControlGL::AttachToParent(this, pParent);
    for (int t = 0; t < kTypeCount; ++t) {
        // Both icons of a type, the two that AddRow gives to a row, share one texture.
        CTextureGL* pTexture = CTexManagerGL::TextureOf(pTexManager, kTypeIcons[t]);
        for (CImageGL& icon : m_icons[t])
            icon.Initialize(kTypeIcons[t], nullptr, pTexture, nullptr, FALSE);
    }
    int W = GetScreenW(), H = GetScreenH();
    ListBoxStyle style = {};
    style.idBackground = 604;
    style.idRow = style.idRowSelected = 609;
    style.idScrollTrack = 62;
    style.idScrollFill = 61;
    style.fScrollBarX = -30.0f;
    style.iWidth = style.iBackgroundWidth = W;
    // The list is 96 shorter than the screen and placed 48 below the middle, which leaves a strip
    // at the top for the path.
    style.iHeight = style.iBackgroundHeight = H - 96;
    style.iRowHeight = 84;
    style.iTextAlignment = 1;
    style.bNoBackground = 1;
    style.bNoSeparators = 1;
    m_list.Initialize(0, this, &style, pTexManager);
    m_list.SetRightMargin(60);
    m_list.SetPos(0.0f, -48.0f, 0.0f, FALSE);
    ShowWithFlipAnimation(&m_list, TRUE, FALSE);
    m_list.SetAlpha(1.0f, FALSE);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_list.SetTextColors(black, black, black);
    // Filled directly, without waiting for Render, from the root or from a path and filter set
    // earlier.
    FillList(m_strFolder.GetBuffer(), m_strFilter.GetBuffer());
    return TRUE;
}

void CExplorerGL::SetTextObject(CTextGL* pText) {
    m_pText = pText;
    m_list.SetTextObject(pText);
}

BOOL CExplorerGL::SetPath(const WCHAR* folder) {
    // A refused path leaves the folder and its rows as they are.
    if (!CExplorerFolder::IsUsablePath(folder))
        return FALSE;
    m_strFolder.SetText(folder);
    m_bRefreshPending = TRUE;
    return TRUE;
}

void CExplorerGL::SetFilter(const WCHAR* filter) {
    // An empty filter is stored as null; both accept every file.
    m_strFilter.SetText(filter && filter[0] ? filter : nullptr);
    m_strFilter.MakeUpper();
    m_bRefreshPending = TRUE;
}

BOOL CExplorerGL::IsAtRoot() const {
    return m_strFolder.GetBuffer() && wcscmp(m_strFolder.GetBuffer(), kRoot) == 0;
}

BOOL CExplorerGL::IsFileSelected() const {
    return m_list.GetSelectedItem() && m_list.GetSelectedItemId() != kFolderRow;
}

void CExplorerGL::AddRow(const WCHAR* caption, CExplorerFolder::EntryType type) {
    WCHAR text[MAX_PATH];
    swprintf(text, MAX_PATH, u"%s", caption);
    CListItemGL* pRow = new CListItemGL(text, nullptr, nullptr, 0.0f);
    pRow->SetIconImages(&m_icons[type][0], &m_icons[type][1], 0.0f, 0.0f);
    BOOL bFolder = type == CExplorerFolder::ENTRY_FOLDER || type == CExplorerFolder::ENTRY_STORAGE;
    // Storage roots count as folders, so a tap opens them the same way. The row id is what later
    // tells folders from files.
    m_list.AddItem(pRow, bFolder ? kFolderRow : kFileRow);
}

void CExplorerGL::FillList(const WCHAR* folder, const WCHAR* filter) {
    m_list.DeleteAllItems();
    // The root has no parent to go to. List skips names with a leading dot, so this is the only
    // ".." row. Its result is not used: an unreadable folder shows just this row, and the way back
    // stays open.
    if (wcscmp(folder, kRoot) != 0)
        AddRow(kUp, CExplorerFolder::ENTRY_FOLDER);
    CExplorerFolder::List(folder, filter,
                          [this](CExplorerFolder::EntryType type, const WCHAR* name) { AddRow(name, type); });
}

// A pending refresh counts as not ready, because the rows shown do not match the folder yet.
BOOL CExplorerGL::IsReady() {
    return CObjectGL::IsReady() && !m_bRefreshPending && m_list.IsReady();
}

void CExplorerGL::Render() {
    glPushMatrix();
    ApplyTransform();
    if (m_bDrawEnable && m_bVisible) {
        // Rebuilding deletes rows, so it waits until the list is ready. While the control is
        // hidden the refresh stays pending. The flag is cleared even when the folder could not be
        // read, so the search is not repeated in every frame.
        if (m_bRefreshPending && m_list.IsReady()) {
            if (m_strFolder.GetLength() > 0)
                FillList(m_strFolder.GetBuffer(), m_strFilter.GetBuffer());
            m_bRefreshPending = FALSE;
        }
        m_list.SetAlpha(m_fAlpha, FALSE);
        m_list.Render();
        DrawPath();
    }
    // Runs for a hidden control too, like the matrix pop that balances the push above.
    EndAnimationFrame();
    glPopMatrix();
}

void CExplorerGL::DrawPath() {
    if (!m_pText || m_strFolder.GetLength() == 0)
        return;
    // Placing the shared text walks its parents; with no row drawn it may still hang from a deleted one.
    m_pText->SetParent(this);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_pText->SetColor(white, FALSE);
    // The text has to be set before it is measured. Colour, scale, position and alpha are set for
    // each drawing, since other users of the shared object leave their own.
    m_pText->SetText(m_strFolder.GetBuffer());
    m_pText->SetScale(1.0f, 1.0f);
    int size[2];
    m_pText->GetTextSize(size);
    int W = GetScreenW(), H = GetScreenH();
    // A long path keeps its end in view.
    float x = size[0] > W - 20 ? static_cast<float>(W / 2 - size[0] - 10) : static_cast<float>(10 - W / 2);
    m_pText->SetPos(x, static_cast<float>(H / 2 - 32), 0.0f, FALSE);
    m_pText->SetAlpha(m_fAlpha, FALSE);
    m_pText->Render();
}

BOOL CExplorerGL::OnTouchDown(const TouchPoint* pt) {
    // With a refresh pending the folder text is already the new one while the rows are old; a tap
    // would append an old name to the new path.
    if (!m_bVisible || m_bRefreshPending)
        return FALSE;
    return m_list.OnTouchDown(pt);
}

BOOL CExplorerGL::OnTouchMove(const TouchPoint* pt) {
    if (!m_bVisible || m_bRefreshPending)
        return FALSE;
    return m_list.OnTouchMove(pt);
}

BOOL CExplorerGL::OnTouchUp(const TouchPoint* pt) {
    if (!m_bVisible || m_bRefreshPending)
        return FALSE;
    // The list handles the release first, and the checks after it see the result. A row opens only
    // if the release lies on the pressed one and the list is ready. TRUE is returned either way.
    m_list.OnTouchUp(pt);
    if (m_list.HitTestPressed(pt) && m_list.IsReady())
        OpenSelectedItem();
    return TRUE;
}

void CExplorerGL::OpenSelectedItem() {
    CListItemGL* pRow = m_list.GetSelectedItem();
    if (!pRow) {
        m_strSelectedFile.SetText(nullptr);
        return;
    }
    const WCHAR* caption = pRow->GetText();
    if (pRow->GetID() != kFolderRow) {
        // Only the name is stored, without the folder; a tap that leaves no row selected clears
        // it.
        m_strSelectedFile.SetText(caption);
        return;
    }
    if (caption && wcscmp(caption, kUp) == 0) {
        GoToParent();
        return;
    }
    // Built in a copy, so that a path refused by SetPath does not change the current folder. In
    // "\USB Disk\" the row "Music" gives "\USB Disk\Music\", with kRoot as the closing backslash.
    CWideString folder(m_strFolder);
    folder.Append(caption);
    folder.Append(kRoot);
    // A folder whose path would not fit is not opened: the search could not name it.
    SetPath(folder.GetBuffer());
}

void CExplorerGL::GoToParent() {
    // A second step before the rows are rebuilt would skip a level the user has not seen. At the
    // root ToParent returns FALSE and nothing is refreshed.
    if (m_bRefreshPending)
        return;
    if (CExplorerFolder::ToParent(m_strFolder))
        m_bRefreshPending = TRUE;
}
