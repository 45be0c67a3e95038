// The scan: one thread per scan walks the device depth first into the track list and tells the
// controller's window when it ends.
#include <string>

#include "gui/ListItemGL.h"
#include "MediaFileType.h"
#include "MediaFolderPath.h"
#include "MediaMessages.h"
#include "MediaRowBatch.h"
#include "PanelMediaLibrary.h"

int CPanelMediaLibrary::EntryKind(const WIN32_FIND_DATA& data) {
    return CMediaFolderPath::EntryKind(data);
}

BOOL CPanelMediaLibrary::IsScanning() const {
    return m_bScanning;
}

void CPanelMediaLibrary::StartScan() {
    if (m_bScanning)
        StopScan();
    else
        CloseScanThread();
    DeliverEndedScan();
    if (m_hNotifyWnd)
        SendMessage(m_hNotifyWnd, WM_MSG_MEDIA_BROWSING, 0, 0);
    m_bScanning = TRUE;
    m_bScanAbort = FALSE;
    // The scanner fills the track list from now on; a touch before the next frame must not reach it.
    m_listTrack.EnableNotify(FALSE);
    ResetEvent(m_hScanStop);
    {
        auto lock = LockLists();
        m_listTrack.DeleteAllItems();
    }
    m_listFolder.DeleteAllItems();
    m_nFolderFiles = m_nFolderDirs = m_iPlayingIndex = 0;
    AddFactoryTrack();
    m_scanDevice = m_idCurDevice;
    m_scanCategory = m_mediaCategory;
    m_hScanThread = CreateThread(nullptr, 0, ScanThreadPro, this, 0, nullptr);
    if (!m_hScanThread)
        m_bScanning = FALSE;
}

// The ended scan's message is still queued when a new scan starts at once; the controller must see
// it before the new scan's start, not after, or it would take the new scan for ended.
void CPanelMediaLibrary::DeliverEndedScan() {
    MSG msg;
    while (m_hNotifyWnd &&
           PeekMessage(&msg, m_hNotifyWnd, WM_MSG_MEDIA_BROWSING, WM_MSG_MEDIA_BROWSING, PM_REMOVE))
        DispatchMessage(&msg);
}

void CPanelMediaLibrary::StopScan() {
    if (!m_bScanning || !m_hScanThread)
        return;
    m_bScanAbort = TRUE;
    SetEvent(m_hScanStop); // ends its pauses at once
    CloseScanThread();
}

// The thread may still be posting after it cleared m_bScanning: it is waited for before it goes.
void CPanelMediaLibrary::CloseScanThread() {
    if (!m_hScanThread)
        return;
    WaitForSingleObject(m_hScanThread, INFINITE);
    CloseHandle(m_hScanThread);
    m_hScanThread = nullptr;
}

DWORD WINAPI CPanelMediaLibrary::ScanThreadPro(LPVOID lpParameter) {
    static_cast<CPanelMediaLibrary*>(lpParameter)->RunScan();
    return 0;
}

void CPanelMediaLibrary::RunScan() {
    ScanPause(100);
    if (const WCHAR* root = DriveRoot(m_scanDevice); root && !m_bScanAbort) {
        CMediaRowBatch batch([this](std::vector<CListBoxGL::NewRow>& rows, BOOL bPinLast) {
            auto lock = LockLists();
            m_listTrack.InsertItems(rows, bPinLast);
            // A file that failed while its row waited in the batch is greyed as its row would have been.
            for (const CListBoxGL::NewRow& row : rows)
                if (row.pRow && m_invalid.Contains(row.pRow->GetSubText()))
                    MarkRow(row.pRow);
        });
        m_pScanBatch = &batch;
        ScanFolder(root);
        batch.Flush();
        m_pScanBatch = nullptr;
    }
    int rows = 0;
    {
        auto lock = LockLists();
        rows = m_listTrack.GetItemCount();
    }
    if (!m_bScanAbort)
        ScanPause(rows > 0 ? 100 : 1500);
    m_bScanning = FALSE;
    if (m_hNotifyWnd) {
        PostMessage(m_hNotifyWnd, WM_MSG_MEDIA_BROWSING, 0, m_bScanAbort ? 2 : 1);
        m_dwAutoReturnTick = GetTickCount();
        m_bAutoReturnArmed = TRUE;
    }
}

// The pause's end is fixed by a timer as it begins, so that a clock moving on before the thread waits
// does not lengthen it.
BOOL CPanelMediaLibrary::ScanPause(DWORD ms) {
    ResetEvent(m_hScanTick);
    const MMRESULT timer = timeSetEvent(ms, 1, reinterpret_cast<LPTIMECALLBACK>(m_hScanTick), 0,
                                        TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
    ++m_nScanPauses;
    const HANDLE handles[2] = {m_hScanStop, m_hScanTick};
    const DWORD result =
        timer ? WaitForMultipleObjects(2, handles, FALSE, INFINITE) : WaitForSingleObject(m_hScanStop, ms);
    if (timer)
        timeKillEvent(timer);
    return result == WAIT_OBJECT_0;
}

BOOL CPanelMediaLibrary::ScanFolder(const WCHAR* folder) {
    return CMediaFolderPath::ForEachEntry(
        folder, [this](const WCHAR* name, const std::u16string& path, BOOL bFolder) {
            if (bFolder) {
                if (!path.empty())
                    ScanFolder(path.c_str());
            } else if (const int rowId = CMediaFileType::RowOf(name, m_scanCategory); rowId >= 0) {
                AddTrack(name, path.c_str(), rowId);
            }
            return !m_bScanAbort;
        });
}

void CPanelMediaLibrary::AddTrack(const WCHAR* name, const WCHAR* path, int rowId) {
    auto lock = LockLists();
    if (m_invalid.Contains(path))
        return;
    if (m_pScanBatch)
        m_pScanBatch->Add(MakeRow(name, path, rowId), rowId, FALSE);
    else
        m_listTrack.InsertItem(MakeRow(name, path, rowId), rowId, FALSE, TRUE);
}
