// The folder list: one folder of the device at a time, its folders first, then its files. It belongs
// to the GUI thread.
#include <string>

#include "gui/ListItemGL.h"
#include "MediaFileType.h"
#include "MediaFolderPath.h"
#include "MediaRowBatch.h"
#include "PanelMediaLibrary.h"
#include "shell/ResString.h"

namespace {

constexpr int kUpText = 222;

} // namespace

// An unset folder or root counts as being at the root, so no up row is added and GoUpFolder does
// nothing.
BOOL CPanelMediaLibrary::IsAtRoot() const {
    return !m_strCurFolder.GetBuffer() || !m_strRootFolder.GetBuffer() ||
           wcscmp(m_strCurFolder.GetBuffer(), m_strRootFolder.GetBuffer()) == 0;
}

// The caller must set m_strCurFolder first: the up row depends on IsAtRoot, which reads that
// member and not the argument.
void CPanelMediaLibrary::BrowseFolder(const WCHAR* folder) {
    m_listFolder.DeleteAllItems();
    m_nFolderFiles = m_nFolderDirs = m_iPlayingIndex = 0;
    if (!IsAtRoot()) {
        const WCHAR* up = GetResString(kUpText, -1);
        m_listFolder.AddItem(MakeRow(up ? up : u"..", nullptr, CMediaFileType::ROW_FOLDER),
                             CMediaFileType::ROW_FOLDER);
        // The up row counts as a folder, which keeps a file's index equal to its row minus
        // m_nFolderDirs.
        ++m_nFolderDirs;
    }
    CMediaRowBatch batch([this](std::vector<CListBoxGL::NewRow>& rows, BOOL bPinLast) {
        m_listFolder.InsertItems(rows, bPinLast);
    });
    CMediaFolderPath::ForEachEntry(folder, [&](const WCHAR* name, const std::u16string& path, BOOL bFolder) {
        if (bFolder) {
            // Folder rows carry no path; OpenSubfolder builds it from the caption.
            batch.Add(MakeRow(name, nullptr, CMediaFileType::ROW_FOLDER), CMediaFileType::ROW_FOLDER, FALSE);
            ++m_nFolderDirs;
            return TRUE;
        }
        const int rowId = CMediaFileType::RowOf(name, m_mediaCategory);
        BOOL bInvalid = FALSE;
        {
            // The lock covers just the lookup, as the scanner shares the invalid set; the folder
            // list itself needs none.
            auto lock = LockLists();
            bInvalid = m_invalid.Contains(path.c_str());
        }
        if (rowId >= 0 && !bInvalid) {
            batch.Add(MakeRow(name, path.c_str(), rowId), rowId, TRUE);
            ++m_nFolderFiles;
        }
        return TRUE;
    });
    // Rows still held in the batch must reach the list before the playing file is looked up in it.
    batch.Flush();
    ReselectPlayingInFolder();
}

void CPanelMediaLibrary::ReselectPlayingInFolder() {
    const int row =
        m_strPlayingFile.GetBuffer() ? m_listFolder.FindItemBySubText(m_strPlayingFile.GetBuffer()) : -1;
    m_listFolder.SelectItem(row >= 0 ? row : 0, 0, FALSE);
    // With the up row and 2 folders, a playing file at row 4 gets index 1.
    m_iPlayingIndex = row >= 0 ? row - m_nFolderDirs : 0;
}

void CPanelMediaLibrary::OpenFolder(const WCHAR* folder) {
    if (!folder)
        return;
    // The same folder in the same category keeps its rows and only reselects the playing file. A
    // new category needs a fresh read, because RowOf chooses the files by category.
    if (m_mediaCategory == s_lastBrowsedCategory && m_strCurFolder.GetBuffer() &&
        _wcsicmp(m_strCurFolder.GetBuffer(), folder) == 0) {
        if (m_strPlayingFile.GetBuffer())
            ReselectPlayingInFolder();
        return;
    }
    s_lastBrowsedCategory = m_mediaCategory;
    m_strCurFolder = folder;
    BrowseFolder(folder);
}

void CPanelMediaLibrary::GoUpFolder() {
    if (IsAtRoot())
        return;
    const std::u16string parent = CMediaFolderPath::Parent(m_strCurFolder.GetBuffer());
    // With no parent path, the current folder and its rows stay as they are.
    if (parent.empty())
        return;
    m_strCurFolder = parent.c_str();
    BrowseFolder(parent.c_str());
}

void CPanelMediaLibrary::OpenSubfolder() {
    const WCHAR* caption = m_listFolder.GetSelectedText();
    if (m_iViewMode != 1 || m_listFolder.GetSelectedItemId() != CMediaFileType::ROW_FOLDER || !caption ||
        !m_strRootFolder.GetBuffer())
        return;
    // When no folder is open yet, the path starts from the root. An empty result leaves the list
    // unchanged.
    const CWideString& base = m_strCurFolder.GetBuffer() ? m_strCurFolder : m_strRootFolder;
    const std::u16string path = CMediaFolderPath::Subfolder(base.GetBuffer(), caption);
    if (!path.empty())
        OpenFolder(path.c_str());
}

void CPanelMediaLibrary::SelectPlayingFile(const WCHAR* path) {
    if (!path)
        return;
    // Stored before OpenFolder, because the reselection there searches for this path.
    m_strPlayingFile = path;
    // The last backslash is kept: "\USB Disk\Rock\a.mp3" opens "\USB Disk\Rock\". A path without
    // one leaves the folder list alone.
    if (const WCHAR* slash = wcsrchr(path, u'\\'))
        OpenFolder(std::u16string(path, static_cast<size_t>(slash - path) + 1).c_str());
    SelectPathInTracks(path);
}

void CPanelMediaLibrary::SelectPathInTracks(const WCHAR* path) {
    auto lock = LockLists();
    const int row = path ? m_listTrack.FindItemBySubText(path) : -1;
    // A null or unlisted path selects row 0.
    m_listTrack.SelectItem(row >= 0 ? row : 0, 0, FALSE);
}

// In the folder view index counts files only, so 2 with 3 folder rows selects row 5. In the other
// views it is the track list's row, and m_iPlayingIndex stays unchanged.
void CPanelMediaLibrary::SelectFileRow(int index) {
    if (m_iViewMode == 1) {
        m_iPlayingIndex = index;
        m_listFolder.SelectItem(index + m_nFolderDirs, 0, FALSE);
        return;
    }
    auto lock = LockLists();
    m_listTrack.SelectItem(index, 0, FALSE);
}
