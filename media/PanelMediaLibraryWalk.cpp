// How the controller walks through the files: next, previous, random, by index; the failed files; the
// search. The folder view walks the folder's files, the other views the track list.
#include <functional>

#include "gui/ListItemGL.h"
#include "PanelMediaLibrary.h"
#include "SearchResultList.h"

namespace {

const float kGrey[4] = {80.0f / 255.0f, 80.0f / 255.0f, 80.0f / 255.0f, 1.0f};

} // namespace

CWideString CPanelMediaLibrary::SelectedPath(CListBoxGL& list, BOOL* pbPlayable) {
    CListItemGL* pRow = list.GetSelectedItem();
    const WCHAR* path = pRow ? pRow->GetSubText() : nullptr;
    if (pbPlayable)
        *pbPlayable = path && reinterpret_cast<intptr_t>(pRow->GetData()) != kInvalidMark;
    return CWideString(path);
}

BOOL CPanelMediaLibrary::FallBackToTracks() {
    auto lock = LockLists();
    if (m_iViewMode != 1 || m_listTrack.GetItemCount() < 1)
        return FALSE;
    SetViewMode(0);
    return TRUE;
}

// The folder view moves among the folder's files (by m_iPlayingIndex), the other views through the
// track list; a folder view without files turns to the tracks. choose takes the current index (-1 for
// none) and the count, and gives the index to select.
CWideString CPanelMediaLibrary::PickFile(BOOL* pbPlayable, const std::function<int(int, int)>& choose) {
    if (m_iViewMode == 1 && m_nFolderFiles >= 1) {
        m_iPlayingIndex = choose(m_iPlayingIndex, m_nFolderFiles);
        if (!m_listFolder.SelectItem(m_iPlayingIndex + m_nFolderDirs, 0, TRUE))
            return CWideString();
        return SelectedPath(m_listFolder, pbPlayable);
    }
    auto lock = LockLists();
    if (m_iViewMode == 1 && !FallBackToTracks())
        return CWideString();
    const int count = m_listTrack.GetItemCount();
    if (count < 1)
        return CWideString(); // nothing to choose from, nor to divide by
    const int current = m_listTrack.GetSelectedItem() ? m_listTrack.GetCurSel() : -1;
    m_listTrack.SelectItem(choose(current, count), 0, TRUE);
    return SelectedPath(m_listTrack, pbPlayable);
}

CWideString CPanelMediaLibrary::GetNextFile(BOOL* pbPlayable) {
    return PickFile(pbPlayable, [](int current, int count) {
        return current + 1 >= count || current + 1 < 0 ? 0 : current + 1;
    });
}

CWideString CPanelMediaLibrary::GetPrevFile(BOOL* pbPlayable) {
    return PickFile(pbPlayable, [](int current, int count) {
        return current - 1 < 0 || current - 1 >= count ? count - 1 : current - 1;
    });
}

CWideString CPanelMediaLibrary::GetRandomFile(BOOL* pbPlayable) {
    return PickFile(pbPlayable, [this](int, int count) {
        return static_cast<int>(m_random() % static_cast<unsigned>(count));
    });
}

// An index that names no row gives no file: the row selected before is not the one asked for.
CWideString CPanelMediaLibrary::GetFileAt(int index, BOOL* pbPlayable) {
    if (pbPlayable)
        *pbPlayable = FALSE;
    if (m_iViewMode == 1)
        return m_listFolder.SelectItem(index, 0, TRUE) ? SelectedPath(m_listFolder, pbPlayable)
                                                       : CWideString();
    auto lock = LockLists();
    return m_listTrack.SelectItem(index, 0, TRUE) ? SelectedPath(m_listTrack, pbPlayable) : CWideString();
}

int CPanelMediaLibrary::FindTrack(const WCHAR* path) const {
    auto lock = LockLists();
    return m_listTrack.FindItemBySubText(path);
}

BOOL CPanelMediaLibrary::SelectTrack(int index) {
    auto lock = LockLists();
    return m_listTrack.SelectItem(index, 0, FALSE);
}

int CPanelMediaLibrary::GetCurrentIndex() const {
    if (m_iViewMode == 1)
        return m_iPlayingIndex;
    auto lock = LockLists();
    return m_listTrack.GetSelectedItem() ? m_listTrack.GetCurSel() : -1;
}

int CPanelMediaLibrary::GetFileCount() const {
    if (m_iViewMode == 1)
        return m_nFolderFiles;
    auto lock = LockLists();
    return m_listTrack.GetItemCount();
}

void CPanelMediaLibrary::MarkRow(CListItemGL* pRow) {
    if (reinterpret_cast<intptr_t>(pRow->GetData()) == kInvalidMark)
        return;
    pRow->SetData(reinterpret_cast<void*>(kInvalidMark));
    pRow->SetTextColors(kGrey, kGrey, kGrey);
    pRow->SetClickable(FALSE);
}

BOOL CPanelMediaLibrary::MarkRowInvalid(CListBoxGL& list, const WCHAR* path) {
    const int row = list.FindItemBySubText(path);
    if (row < 0 || !list.SelectItem(row, 0, FALSE))
        return FALSE;
    MarkRow(list.GetItem(row));
    return TRUE;
}

void CPanelMediaLibrary::MarkFileInvalid(const WCHAR* path) {
    if (!path)
        return;
    auto lock = LockLists();
    m_invalid.Add(path);
    MarkRowInvalid(m_listTrack, path);
    MarkRowInvalid(m_listFolder, path);
}

void CPanelMediaLibrary::ClearLists() {
    auto lock = LockLists();
    m_listTrack.DeleteAllItems();
    m_listFolder.DeleteAllItems();
    m_nFolderFiles = m_nFolderDirs = m_iPlayingIndex = 0;
    m_strCurFolder = nullptr;
}

int CPanelMediaLibrary::SearchTracks(const WCHAR* text) {
    auto lock = LockLists();
    return SearchResultList(text, &m_listTrack, &m_listSearch);
}
