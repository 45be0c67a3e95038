// The picture scan: one thread per scan walks the device depth first into the picture list, a row at
// a time under the lists' lock. A new device, a removal and the panel's end stop it and wait for it.
#include <string>

#include "gui/ListItemGL.h"
#include "MediaFolderPath.h"
#include "PanelImageLibrary.h"

void CPanelImageLibrary::StartPictureScan() {
    StopPictureScan();
    m_bScanAbort = FALSE;
    ResetEvent(m_hScanStop);
    m_bScanning = TRUE;
    {
        auto lock = LockLists();
        m_listPicture.DeleteAllItems();
    }
    auto* pStart = new ScanStart{this, m_idCurDevice};
    m_hScanThread = CreateThread(nullptr, 0, ScanThreadPro, pStart, 0, nullptr);
    if (!m_hScanThread) {
        delete pStart;
        m_bScanning = FALSE;
    }
}

DWORD WINAPI CPanelImageLibrary::ScanThreadPro(LPVOID lpParameter) {
    auto* pStart = static_cast<ScanStart*>(lpParameter);
    pStart->pPanel->RunScan(pStart->device);
    delete pStart;
    return 0;
}

void CPanelImageLibrary::StopPictureScan() {
    m_bScanAbort = TRUE;
    SetEvent(m_hScanStop);
    CloseScanThread();
    m_bScanning = FALSE;
}

void CPanelImageLibrary::CloseScanThread() {
    if (!m_hScanThread)
        return;
    WaitForSingleObject(m_hScanThread, INFINITE);
    CloseHandle(m_hScanThread);
    m_hScanThread = nullptr;
}

// The device is the one the scan was started for, whatever is chosen meanwhile.
void CPanelImageLibrary::RunScan(int device) {
    if (const WCHAR* root = RootOf(device))
        ScanPictures(root);
    if (!m_bScanAbort) {
        ++m_nScanPauses;
        WaitForSingleObject(m_hScanStop, kScanEndPauseMs);
    }
    m_bScanning = FALSE;
}

void CPanelImageLibrary::ScanPictures(const WCHAR* folder) {
    CMediaFolderPath::ForEachEntry(folder,
                                   [this](const WCHAR* name, const std::u16string& path, BOOL bFolder) {
                                       if (bFolder && !path.empty())
                                           ScanPictures(path.c_str());
                                       else if (!bFolder && IsPictureFile(name))
                                           AddScannedPicture(name, path.c_str());
                                       return !m_bScanAbort;
                                   });
}

void CPanelImageLibrary::AddScannedPicture(const WCHAR* name, const WCHAR* path) {
    auto lock = LockLists();
    if (!m_bScanAbort)
        m_listPicture.InsertItem(MakeRow(name, path, FALSE), ROW_PICTURE, FALSE, TRUE);
}
