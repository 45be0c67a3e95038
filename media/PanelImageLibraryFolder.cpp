// The browser's folder list: one folder of the device at a time, its folders first, then its pictures.
// It belongs to the GUI thread.
#include <string>

#include "gui/ListItemGL.h"
#include "MediaFolderPath.h"
#include "MediaRowBatch.h"
#include "PanelImageLibrary.h"
#include "shell/ResString.h"

namespace {

constexpr int kUpText = 222;

} // namespace

// Called on the GUI thread for the folder list and on the scan thread, under LockLists, for the
// picture list, so it touches nothing but the new row and the shared icon images. The caller has
// to hand the row to a list.
CListItemGL* CPanelImageLibrary::MakeRow(const WCHAR* name, const WCHAR* path, BOOL bFolder) {
    auto* pRow = new CListItemGL(name, path, nullptr, 0.0f);
    pRow->ShowSubText(FALSE);
    CImageGL* pIcon = bFolder ? &m_imgFolderRow : &m_imgPictureRow;
    pRow->SetIconImages(pIcon, pIcon, 0.0f, 0.0f);
    return pRow;
}

// A missing current or root folder counts as the root, so there is then no row leading up and
// GoUpPictureFolder does nothing.
BOOL CPanelImageLibrary::IsAtRoot() const {
    return !m_strCurFolder.GetBuffer() || !m_strRootFolder.GetBuffer() ||
           wcscmp(m_strCurFolder.GetBuffer(), m_strRootFolder.GetBuffer()) == 0;
}

// m_strCurFolder must be set before the call: IsAtRoot reads it to decide on the row leading up.
// That row counts as a folder, so two subfolders and five pictures below the root give
// m_nFolderDirs 3 and m_nFolderPictures 5.
void CPanelImageLibrary::BrowsePictureFolder(const WCHAR* folder) {
    m_listFolder.DeleteAllItems();
    m_nFolderPictures = m_nFolderDirs = m_iShownIndex = 0;
    if (!IsAtRoot()) {
        const WCHAR* up = GetResString(kUpText, -1);
        m_listFolder.AddItem(MakeRow(up ? up : u"..", nullptr, TRUE), ROW_FOLDER);
        ++m_nFolderDirs;
    }
    CMediaRowBatch batch([this](std::vector<CListBoxGL::NewRow>& rows, BOOL bPinLast) {
        m_listFolder.InsertItems(rows, bPinLast);
    });
    CMediaFolderPath::ForEachEntry(folder, [&](const WCHAR* name, const std::u16string& path, BOOL bFolder) {
        if (bFolder) {
            // A folder row carries no path; OpenPictureSubfolder builds it from the caption.
            batch.Add(MakeRow(name, nullptr, TRUE), ROW_FOLDER, FALSE);
            ++m_nFolderDirs;
        } else if (IsPictureFile(name)) {
            batch.Add(MakeRow(name, path.c_str(), FALSE), ROW_FOLDER_PICTURE, TRUE);
            ++m_nFolderPictures;
        }
        return TRUE;
    });
    batch.Flush();
}

void CPanelImageLibrary::OpenPictureFolder(const WCHAR* folder) {
    // Opening the folder already shown, in whatever letter case, keeps the list as it is instead
    // of reading the folder again.
    if (!folder || (m_strCurFolder.GetBuffer() && _wcsicmp(m_strCurFolder.GetBuffer(), folder) == 0))
        return;
    m_strCurFolder = folder;
    BrowsePictureFolder(folder);
}

void CPanelImageLibrary::GoUpPictureFolder() {
    if (IsAtRoot())
        return;
    const std::u16string parent = CMediaFolderPath::Parent(m_strCurFolder.GetBuffer());
    if (parent.empty())
        return;
    m_strCurFolder = parent.c_str();
    BrowsePictureFolder(parent.c_str());
}

void CPanelImageLibrary::OpenPictureSubfolder() {
    const WCHAR* caption = m_listFolder.GetSelectedText();
    if (m_iViewMode != 1 || m_listFolder.GetSelectedItemId() != ROW_FOLDER || !caption ||
        !m_strRootFolder.GetBuffer())
        return;
    const CWideString& base = m_strCurFolder.GetBuffer() ? m_strCurFolder : m_strRootFolder;
    // The path is a string of its own because opening the folder deletes the rows, and the caption
    // may belong to one of them.
    const std::u16string path = CMediaFolderPath::Subfolder(base.GetBuffer(), caption);
    if (!path.empty())
        OpenPictureFolder(path.c_str());
}
