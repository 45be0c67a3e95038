// The toolkit's scrolling list: rows laid out top to bottom at one row height, scrolled by dragging,
// by a quick flick, through a vertical scroll bar or by program, snapped to whole rows, with one
// selected row and taps reported to the owner. Rows can be kept in the order of their index key,
// and lists of names can carry an A-Z letter pad with an index bubble.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "ButtonGL.h"
#include "ControlGL.h"
#include "ListBoxStyle.h"
#include "ListIndex.h"
#include "ListLetterPad.h"
#include "ListScroll.h"

class CListItemGL;
class CSliderGL;
class CTextureGL;

// Shows any scene object, flipping it in about x when animated.
void ShowWithFlipAnimation(CObjectGL* pObject, BOOL bVisible, BOOL bAnimated);

class CListBoxGL : public CControlGL {
public:
    // A row handed to InsertItems with its id.
    struct NewRow {
        CListItemGL* pRow = nullptr;
        int id = 0;
    };

    CListBoxGL();
    ~CListBoxGL() override;

    BOOL IsReady() override;
    BOOL HitTest(const TouchPoint* pt) override;
    void SetEnable(BOOL bEnable) override;
    void SetPos(float x, float y, float z, BOOL bAnimated) override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
    BOOL OnMessage(void* pGesture) override;
    void SetTextObject(CTextGL* pText) override;

    using CControlGL::Initialize;
    BOOL Initialize(int id, CControlGL* pParent, const ListBoxStyle* pStyle, CTexManagerGL* pTexManager);
    void SetFontSizes(int caption, int sub, int tag);
    void SetTextOffsets(float captionX, float subX, float tagX);
    void SetTextColors(const float* normal, const float* selected, const float* pressed);
    void EnableSwipe(BOOL bEnable) { m_bFlick = bEnable; }
    void SetRightMargin(int margin) { m_iRightMargin = margin; }
    // 1 index by caption, 2 by sub text, anything else: rows keep their id as key.
    void SetSortMode(int mode) { m_iSortMode = mode; }

    // Rows are created with new and handed over: the list deletes them.
    void AddItem(CListItemGL* pRow, int id);
    // Refused (and deleted) when the text it is indexed by is null.
    BOOL InsertItem(CListItemGL* pRow, int id, BOOL bPinLast, BOOL bSorted);
    // Many rows in key order at once: each row, its selection and the view end as sorted InsertItem
    // calls in this order leave them, but the rows are sorted once and linked in one pass. A row
    // InsertItem would refuse is deleted and its entry set to null. Returns how many were taken.
    int InsertItems(std::vector<NewRow>& rows, BOOL bPinLast);
    void InsertBefore(CListItemGL* pRow, int index, int id);
    void DeleteItem(int id);
    void DeleteAllItems();
    int GetItemCount() const { return m_nCount; }
    CListItemGL* GetItem(int index) const;
    int GetIndexById(int id) const;
    int FindItemByText(const WCHAR* text) const;
    int FindItemBySubText(const WCHAR* text) const;
    const WCHAR* GetItemText(int index) const;
    const WCHAR* GetItemSubText(int index) const;
    void* GetItemData(int index) const;
    void SetItemTextById(int id, const WCHAR* text);
    void SetItemIconsById(int id, CImageGL* pIcon, CImageGL* pAlternate, float x, float y);

    int GetCurSel() const { return m_iCurSel; }
    CListItemGL* GetSelectedItem() const { return m_pSelected; }
    int GetSelectedItemId() const;
    float GetSelectedItemPosY() const;
    const WCHAR* GetSelectedText() const;
    const WCHAR* GetSelectedSubText() const;
    const WCHAR* GetSelectedTagText() const;
    void* GetSelectedData() const;
    void SetSelectedTagText(const WCHAR* text);
    void ClearSelection();
    BOOL SetCurSel(int index);
    BOOL SelectItem(int index, int glide, BOOL bAnimated);
    BOOL SelectNext(BOOL bFlag, BOOL bAnimated);
    BOOL SelectPrev(BOOL bFlag, BOOL bAnimated);
    BOOL ScrollToRow(int index, int glide);
    BOOL HitTestPressed(const TouchPoint* pt);

    void SetLetterPad(BOOL bShow, void* pLow);
    BOOL IsLetterPadShown() const { return m_bPadShown; }
    int JumpToWord(const WCHAR* word);
    int FindNextByPrefix(const WCHAR* word, int start) const;

    // What the view and its parts are doing, for the owner's layout and for tests.
    int GetOffset() const { return m_scroll.GetOffset(); }
    int GetTargetOffset() const { return m_scroll.GetTarget(); }
    int GetRowHeight() const { return m_scroll.GetRowHeight(); }
    int GetRowsPerPage() const { return m_scroll.GetRowsPerPage(); }
    int GetFirstVisibleIndex() const;
    const CListIndex& GetLetterCounts() const { return m_index; }
    const CWideString& GetSearchWord() const { return m_strSearchWord; }
    // Null when the style asked for none.
    CSliderGL* GetScrollBar() const { return m_pScrollBar; }
    CButtonGL& GetBubble() { return m_bubble; }
    CListLetterPad& GetLetterPad() { return m_pad; }

private:
    void PrepareRow(CListItemGL* pRow, int index, int id);
    // Gives a row its index text and key; FALSE (and the row deleted) when it has no text to index by.
    BOOL IndexRow(CListItemGL* pRow, int id, BOOL bPinLast);
    // Links sorted rows among the present ones as InsertItem would, one pass over the list.
    void MergeRows(std::vector<NewRow>& sorted);
    // How the one-by-one inserts of rows would have left the selection.
    void SelectAfterMerge(CListItemGL* pFirstAdded, BOOL bInsertedBefore);
    // Deletes every row, taking them from the list's children in one pass.
    void DestroyRows();
    // Rows keep their own index: those from index on are told theirs again.
    void RenumberFrom(int index);
    // The scroll bar's part of the list.
    void BuildScrollBar(int idTrack, int idFill, int idThumb);
    void DestroyScrollBar();
    void PlaceScrollBar();
    void UpdateScrollBarRange();
    void HideScrollBar();
    // TRUE when the touch was the scroll bar's alone.
    BOOL ScrollBarTouchDown(const TouchPoint* pt);
    BOOL ScrollBarTouchMove(const TouchPoint* pt);
    BOOL ScrollBarTouchUp(const TouchPoint* pt);
    void SelectRow(CListItemGL* pRow);
    void SnapToRow(BOOL bAnimated);
    void PlaceRows();
    void PlaceRow(CListItemGL* pRow, float y, BOOL bInView);
    BOOL IsRowYInView(float y, float rowH) const;
    void PlaceAllRows(float top, float rowH);
    void PlaceRowsInView(float top, float rowH);
    // The rows changed: the next frame places every row once more.
    void RowsChanged();
    void DrawRows();
    void DrawScrollBar();
    void DeliverPendingTap();
    BOOL InRowsArea(const TouchPoint* pt) const;
    BOOL InListRect(const TouchPoint* pt) const;
    BOOL AcceptsTouch();
    BOOL IsRowIndexInView(int index) const;
    void NotifyRow(int code, int index, CListItemGL* pRow);
    BOOL Flick(const TouchPoint* pt);
    void ChooseNotification(const TouchPoint* pt);
    void GestureTap(const TouchPoint* pt);

    // Index bubble and letter pad.
    void BuildIndexParts(int idPadUp, int idPadDown);
    void ShowBubble();
    void DrawBubble();
    void OpenPad();
    void ClosePad();
    void UpdateSearchWord();
    void PadTouchUp(const TouchPoint* pt);
    void BubbleTouchUp(const TouchPoint* pt);
    void EnableLettersByCount(int position);

    CNodeList m_rows;
    CRITICAL_SECTION m_csRows;
    CTextureGL* m_pBackground = nullptr;
    CTextureGL* m_pRowTexture[3] = {};
    DWORD m_dwPressTime = 0;
    BOOL m_bPressed = FALSE;
    BOOL m_bScrollBarOn = FALSE;
    BOOL m_bHasScrollBar = FALSE;
    BOOL m_bSeparators = FALSE;
    int m_nCount = 0;
    CListScroll m_scroll;
    int m_iRightMargin = 0;
    int m_iCurSel = -1;
    int m_iBackgroundWidth = 700;
    int m_iBackgroundHeight = 340;
    BOOL m_bOnRowBody = FALSE;
    BOOL m_bOnRow = FALSE;
    BOOL m_bDragged = FALSE;
    BOOL m_bFlick = TRUE;
    BOOL m_bSnapPending = FALSE;
    CListItemGL* m_pFirstVisible = nullptr;
    CListItemGL* m_pSelected = nullptr;
    CListItemGL* m_pPrevSelected = nullptr;
    CListItemGL* m_pPressedRow = nullptr;
    BOOL m_bScrollBarScroll = FALSE;
    DWORD m_dwTouchDownTime = 0;
    DWORD m_dwActivityTime = 0;
    DWORD m_dwBubbleTime = 0;
    BOOL m_bKeepAccessories = FALSE;
    int m_iSortMode = 1;
    float m_fScrollBarX = 0.0f;
    float m_fScrollBarY = 0.0f;
    float m_fRowLeftMargin = 0.0f;
    BOOL m_bAutoHideScrollBar = FALSE;
    int m_iFontSizes[3] = {30, 24, 18};
    float m_fTextOffsets[3] = {};
    float m_fTextColors[3][4] = {
        {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}};
    CSliderGL* m_pScrollBar = nullptr;
    CButtonGL m_bubble;
    BOOL m_bPadShown = FALSE;
    CListLetterPad m_pad;
    CWideString m_strSearchWord;
    BOOL m_bPadEnabled = FALSE;
    CListIndex m_index;
    BOOL m_bDrawBackground = FALSE;
    int m_iTextAlignment = 1;
    float m_fBackgroundOpacity = 1.0f;
    BOOL m_bTouchOnRows = FALSE;
    BOOL m_bDrawnOnce = FALSE;
    BOOL m_bClipCaptions = TRUE;
    void* m_pLowPad = nullptr;
    // The pending gesture tap landed in the rows area: only such a tap is told.
    BOOL m_bPendingTapOnRows = FALSE;
    // A frame places the rows in view and those that were; only after a change does it place all.
    BOOL m_bPlaceAll = TRUE;
    std::vector<CListItemGL*> m_rowsInView;
};
