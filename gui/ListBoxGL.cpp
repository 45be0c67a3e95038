/*
 * Keeps a scrollable list of rows: sets it up from a style, adds, inserts and deletes rows, and
 * finds them by index, id or text. Rows sit in m_rows in display order and are deleted by the list
 * box, which also keeps plain pointers to some of them, such as the selected one. A change to the
 * rows must be followed by the same bookkeeping: renumber the rows behind it, call RowsChanged,
 * correct m_nCount and then update the scroll range. Skipping a step leaves row indices, placement
 * or scrolling out of step with m_rows.
 */
#include "ListBoxGL.h"

#include <algorithm>
#include <unordered_set>

#include "ListItemGL.h"
#include "TexManagerGL.h"

namespace {

const int kDefaultTrack = 61;
const int kDefaultThumb = 62;
const int kDefaultPadUp = 44;
const int kDefaultPadDown = 43;

// A zero id in the style means that the default picture is wanted.
int OrDefault(int id, int fallback) {
    return id ? id : fallback;
}

} // namespace

// The object is shown without animation first, then turned edge-on at -90 degrees and animated
// until it lies flat at full scale. Hiding is never animated, and a null object is ignored.
void ShowWithFlipAnimation(CObjectGL* pObject, BOOL bVisible, BOOL bAnimated) {
    if (!pObject)
        return;
    pObject->SetVisible(bVisible, FALSE);
    if (!bVisible || !bAnimated)
        return;
    TransformGL tf;
    pObject->GetTransform(tf);
    tf.fRotateX = -90.0f;
    pObject->SetTransform(tf);
    tf.fScaleX = tf.fScaleY = 1.0f;
    tf.fRotateX = tf.fRotateY = tf.fRotateZ = 0.0f;
    pObject->AnimateTransformTo(tf);
}

CListBoxGL::CListBoxGL() {
    InitializeCriticalSection(&m_csRows);
    m_bExclusiveTouch = TRUE;
    m_fParentAlpha = 1.0f;
}

CListBoxGL::~CListBoxGL() {
    // Rows and scroll bar go first; the critical section is deleted last, when nothing here can
    // need it any more.
    DestroyRows();
    DestroyScrollBar();
    DeleteCriticalSection(&m_csRows);
}

BOOL CListBoxGL::Initialize(int id, CControlGL* pParent, const ListBoxStyle* pStyle,
                            CTexManagerGL* pTexManager) {
    m_idControl = id;
    CControlGL::AttachToParent(this, pParent);
    m_pTexManager = pTexManager;
    if (pParent)
        m_fParentAlpha = pParent->GetAlpha();
    // Used when there is no style or when its row height is zero or negative.
    int rowHeight = 85;
    int padUp = kDefaultPadUp, padDown = kDefaultPadDown;
    int track = kDefaultTrack, fill = 0, thumb = kDefaultThumb;
    if (pStyle) {
        SetSizeWH(pStyle->iWidth, pStyle->iHeight, FALSE);
        m_iBackgroundWidth = pStyle->iBackgroundWidth;
        m_iBackgroundHeight = pStyle->iBackgroundHeight;
        m_fScrollBarX = pStyle->fScrollBarX;
        m_fScrollBarY = pStyle->fScrollBarY;
        m_fRowLeftMargin = pStyle->fRowLeftMargin;
        if (pStyle->iRowHeight > 0)
            rowHeight = pStyle->iRowHeight;
        m_iTextAlignment = pStyle->iTextAlignment;
        // One flag settles both: a list with a scroll bar also clips its captions.
        m_bHasScrollBar = m_bClipCaptions = !pStyle->bNoScrollBar;
        m_bDrawBackground = !pStyle->bNoBackground;
        m_bSeparators = !pStyle->bNoSeparators;
        m_bKeepAccessories = pStyle->bKeepAccessories != 0;
        m_bAutoHideScrollBar = pStyle->bAutoHideScrollBar != 0;
        m_bPadEnabled = pStyle->bLetterPad != 0;
        padUp = OrDefault(pStyle->idPadButtonUp, padUp);
        padDown = OrDefault(pStyle->idPadButtonDown, padDown);
        track = OrDefault(pStyle->idScrollTrack, track);
        // Unlike the other scroll bar pictures, the fill has no default, so zero is passed on as
        // it is.
        fill = pStyle->idScrollFill;
        thumb = OrDefault(pStyle->idScrollThumb, thumb);
        if (pTexManager) {
            if (pStyle->idBackground)
                m_pBackground = pTexManager->GetTexture(pStyle->idBackground);
            const int32_t rowIds[3] = {pStyle->idRow, pStyle->idRowSelected, pStyle->idRowPressed};
            for (int i = 0; i < 3; ++i)
                m_pRowTexture[i] = rowIds[i] ? pTexManager->GetTexture(rowIds[i]) : nullptr;
        }
    } else {
        SetSizeWH(GetScreenW() - 16, GetScreenH() - 16, FALSE);
        m_bDrawBackground = TRUE;
    }
    // Has to follow SetSizeWH, because the number of whole rows comes from the height: 480 with
    // rows of 85 gives 5.
    m_scroll.SetGeometry(rowHeight, rowHeight > 0 ? m_iHeight / rowHeight : 0);
    if (m_bHasScrollBar)
        BuildScrollBar(track, fill, thumb);
    BuildIndexParts(padUp, padDown);
    return TRUE;
}

// Changes the list's own values and leaves existing rows alone; PrepareRow passes the sizes to
// rows added later.
void CListBoxGL::SetFontSizes(int caption, int sub, int tag) {
    m_iFontSizes[0] = caption;
    m_iFontSizes[1] = sub;
    m_iFontSizes[2] = tag;
}

void CListBoxGL::SetTextOffsets(float captionX, float subX, float tagX) {
    m_fTextOffsets[0] = captionX;
    m_fTextOffsets[1] = subX;
    m_fTextOffsets[2] = tagX;
}

// A null colour leaves the stored one unchanged, except that a missing pressed colour takes the
// selected one when that is given.
void CListBoxGL::SetTextColors(const float* normal, const float* selected, const float* pressed) {
    if (normal)
        std::copy(normal, normal + 4, m_fTextColors[0]);
    if (selected)
        std::copy(selected, selected + 4, m_fTextColors[1]);
    if (pressed)
        std::copy(pressed, pressed + 4, m_fTextColors[2]);
    else if (selected)
        std::copy(selected, selected + 4, m_fTextColors[2]);
}

void CListBoxGL::SetTextObject(CTextGL* pText) {
    m_pText = pText;
    m_bubble.SetTextObject(pText);
    // Rows already present are updated here; those added later get the text object from
    // PrepareRow.
    for (const CNodeList::Node* p = m_rows.GetHead(); p; p = p->pNext)
        static_cast<CListItemGL*>(p->pData)->SetTextObject(pText);
    if (m_bPadEnabled)
        m_pad.SetTextObject(pText);
}

void CListBoxGL::SetEnable(BOOL bEnable) {
    CControlGL::SetEnable(bEnable);
    m_fBrightness = bEnable ? 1.0f : 0.5f;
}

void CListBoxGL::SetPos(float x, float y, float z, BOOL bAnimated) {
    CObjectGL::SetPos(x, y, z, bAnimated);
    RowsChanged(); // the rows' screen rectangles follow the list's place
    PlaceScrollBar();
    // The bubble is centred in the width left of the right margin: a margin of 40 moves it to -20.
    m_bubble.SetPos(static_cast<float>(-m_iRightMargin / 2), 0.0f, 0.0f, FALSE);
    if (m_bPadEnabled)
        m_pad.Layout(m_fPosX, m_iHeight, m_pLowPad != nullptr);
}

// Gives a row everything it takes from the list before it joins m_rows. The caller supplies the
// index, because the row has no node to read it from yet.
void CListBoxGL::PrepareRow(CListItemGL* pRow, int index, int id) {
    int width = m_iWidth, height = m_scroll.GetRowHeight();
    const int size[2] = {width, height};
    const int doubleSize[2] = {width, 2 * height};
    pRow->Layout(id, size, doubleSize, m_iRightMargin, this, m_pTexManager);
    pRow->SetIndex(index);
    pRow->SetTextAlignment(m_iTextAlignment);
    pRow->SetSeparators(m_bSeparators);
    pRow->SetTextObject(m_pText);
    CTextureGL* pSelected = m_pRowTexture[1];
    // Without a pressed picture the row shows the selected one while pressed.
    pRow->SetBackgrounds(m_pRowTexture[0], pSelected, m_pRowTexture[2] ? m_pRowTexture[2] : pSelected);
    pRow->SetLeftMargin(m_fRowLeftMargin);
    pRow->SetTextColors(m_fTextColors[0], m_fTextColors[1], m_fTextColors[2]);
    pRow->SetFontSizes(m_iFontSizes[0], m_iFontSizes[1], m_iFontSizes[2]);
    pRow->AddTextOffsets(m_fTextOffsets[0], m_fTextOffsets[1], m_fTextOffsets[2]);
    pRow->SetDrawEnable(FALSE); // the next Render decides
    pRow->SetClipCaption(m_bClipCaptions);
}

// The old row is deselected before the new one is marked, so this method leaves at most one row
// selected. Null clears the selection but keeps m_iCurSel, which the caller then has to set.
void CListBoxGL::SelectRow(CListItemGL* pRow) {
    if (m_pSelected)
        m_pSelected->SetSelected(FALSE);
    m_pSelected = pRow;
    if (pRow) {
        pRow->SetSelected(TRUE);
        m_iCurSel = pRow->GetIndex();
    }
}

void CListBoxGL::AddItem(CListItemGL* pRow, int id) {
    if (!pRow)
        return;
    // The count before the increment is the new row's index, so m_nCount must not be raised
    // earlier.
    PrepareRow(pRow, m_nCount, id);
    m_rows.Add(pRow, id);
    RowsChanged();
    m_dwActivityTime = GetTickCount();
    // The first row of an empty list becomes both the selected and the first visible one.
    if (m_nCount == 0) {
        SelectRow(pRow);
        m_pFirstVisible = pRow;
        m_iCurSel = 0;
    }
    ++m_nCount;
    UpdateScrollBarRange();
}

void CListBoxGL::InsertBefore(CListItemGL* pRow, int index, int id) {
    if (!pRow)
        return;
    // An empty list or an index out of range means append. AddItem then does the counting, so this
    // path returns without touching m_nCount.
    if (m_nCount == 0 || index < 0 || index >= m_nCount) {
        AddItem(pRow, id);
        return;
    }
    if (!GetItem(index))
        return;
    PrepareRow(pRow, index, id);
    m_rows.InsertAt(pRow, index, id);
    // The new row already has its index from PrepareRow, so renumbering starts behind it:
    // inserting at 2 into five rows turns the old 2, 3 and 4 into 3, 4 and 5.
    RenumberFrom(index + 1);
    RowsChanged();
    // Inserting puts the selection back on the top row. The test relies on the renumbering above:
    // if row 0 was selected and the new row went in at 0, the old one now has index 1 and the new
    // row is selected.
    if (m_pSelected && m_pSelected->GetIndex() != 0) {
        SelectRow(GetItem(0));
        m_pFirstVisible = m_pSelected;
        m_iCurSel = 0;
    }
    ++m_nCount;
    UpdateScrollBarRange();
}

// The nodes carry the current numbering; this copies it into the rows from the given position to
// the end.
void CListBoxGL::RenumberFrom(int index) {
    for (const CNodeList::Node* p = m_rows.PeekNode(index); p; p = p->pNext)
        static_cast<CListItemGL*>(p->pData)->SetIndex(p->iIndex);
}

// Drops the remembered rows in view and asks for all rows to be placed again. It is needed after
// any change to the rows or to the list's position, since the remembered set could otherwise name
// rows that are gone.
void CListBoxGL::RowsChanged() {
    m_bPlaceAll = TRUE;
    m_rowsInView.clear();
}

void CListBoxGL::DestroyRows() {
    // Collecting the rows in a set lets RemoveChildren test each child with one quick lookup,
    // which matters for long lists. The rows are detached before they are deleted, so the children
    // never include a freed row.
    std::unordered_set<const CControlGL*> rows;
    rows.reserve(static_cast<size_t>(m_rows.GetCount()));
    for (const CNodeList::Node* p = m_rows.GetHead(); p; p = p->pNext)
        rows.insert(static_cast<CListItemGL*>(p->pData));
    RemoveChildren([&rows](const CControlGL* pChild) { return rows.count(pChild) > 0; });
    for (const CNodeList::Node* p = m_rows.GetHead(); p; p = p->pNext)
        delete static_cast<CListItemGL*>(p->pData);
    m_rows.RemoveAll();
    RowsChanged();
}

void CListBoxGL::DeleteItem(int id) {
    CListItemGL* pRow = static_cast<CListItemGL*>(m_rows.PeekByKey(id));
    if (!pRow)
        return;
    // Taken out of the index while the row still exists, since its index text is read from the
    // row.
    m_index.Remove(pRow->GetIndexText());
    int index = pRow->GetIndex();
    m_rows.RemoveAt(index);
    // The row that followed now stands at the removed index, so renumbering starts there and not
    // one later.
    RenumberFrom(index);
    RowsChanged();
    if (pRow == m_pSelected) {
        m_pSelected = nullptr;
        // The selection moves to the row above: deleting row 3 selects row 2, and deleting row 0
        // selects the new row 0. If no row is left, GetItem gives null and nothing is selected.
        m_iCurSel = std::max(index - 1, 0);
        SelectRow(GetItem(m_iCurSel));
    }
    // Rows gone from the list must not stay behind as the list's pointers.
    for (CListItemGL** pp : {&m_pFirstVisible, &m_pPrevSelected, &m_pPressedRow}) {
        if (*pp == pRow)
            *pp = nullptr;
    }
    delete pRow;
    --m_nCount;
    UpdateScrollBarRange();
    // Runs after the count and scroll range are corrected, and is skipped once the list is empty.
    if (m_nCount > 0)
        SnapToRow(TRUE);
}

void CListBoxGL::DeleteAllItems() {
    if (m_nCount == 0)
        return;
    // The lock is held from the deletion until the pointers, count and scroll state are reset, so
    // other code that takes m_csRows cannot meet a half-cleared list.
    EnterCriticalSection(&m_csRows);
    DestroyRows();
    m_iCurSel = -1;
    m_nCount = 0;
    m_scroll.SetCount(0);
    HideScrollBar();
    // These pointed to rows that have just been deleted and must not outlive them.
    m_pFirstVisible = m_pSelected = m_pPrevSelected = m_pPressedRow = nullptr;
    m_scroll.Reset();
    m_index.Clear();
    ClosePad();
    LeaveCriticalSection(&m_csRows);
}

CListItemGL* CListBoxGL::GetItem(int index) const {
    const CNodeList::Node* p = m_rows.PeekNode(index);
    return p ? static_cast<CListItemGL*>(p->pData) : nullptr;
}

int CListBoxGL::GetIndexById(int id) const {
    CListItemGL* pRow = static_cast<CListItemGL*>(m_rows.PeekByKey(id));
    return pRow ? pRow->GetIndex() : -1;
}

// Ignores case and returns the first match, so among equal captions the lowest index wins. A null
// text ends the loop before it starts and gives -1; rows without a caption are passed over.
int CListBoxGL::FindItemByText(const WCHAR* text) const {
    for (const CNodeList::Node* p = m_rows.GetHead(); text && p; p = p->pNext) {
        const WCHAR* caption = static_cast<CListItemGL*>(p->pData)->GetText();
        if (caption && _wcsicmp(caption, text) == 0)
            return p->iIndex;
    }
    return -1;
}

int CListBoxGL::FindItemBySubText(const WCHAR* text) const {
    for (const CNodeList::Node* p = m_rows.GetHead(); text && p; p = p->pNext) {
        const WCHAR* sub = static_cast<CListItemGL*>(p->pData)->GetSubText();
        // Unlike the caption search, this comparison is case-sensitive.
        if (sub && wcscmp(sub, text) == 0)
            return p->iIndex;
    }
    return -1;
}

const WCHAR* CListBoxGL::GetItemText(int index) const {
    CListItemGL* pRow = GetItem(index);
    return pRow ? pRow->GetText() : nullptr;
}

const WCHAR* CListBoxGL::GetItemSubText(int index) const {
    CListItemGL* pRow = GetItem(index);
    return pRow ? pRow->GetSubText() : nullptr;
}

// Null can mean either that there is no such row or that the row carries no data.
void* CListBoxGL::GetItemData(int index) const {
    CListItemGL* pRow = GetItem(index);
    return pRow ? pRow->GetData() : nullptr;
}

void CListBoxGL::SetItemTextById(int id, const WCHAR* text) {
    // An id that is not in the list is ignored without any report to the caller.
    if (CListItemGL* pRow = static_cast<CListItemGL*>(m_rows.PeekByKey(id)))
        pRow->SetText(text);
}

void CListBoxGL::SetItemIconsById(int id, CImageGL* pIcon, CImageGL* pAlternate, float x, float y) {
    if (CListItemGL* pRow = static_cast<CListItemGL*>(m_rows.PeekByKey(id)))
        pRow->SetIcons(pIcon, pAlternate, x, y);
}
