// The media library 0x20001: the track list of every playable file of the chosen device (filled by its
// scanner thread), the folder list, search results and the set of files that failed to play; the
// controller walks through the files with it. One lock guards the track list and the invalid set
// against the scanner; the folder list and the search list belong to the GUI thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <random>
#include <string>

#include "base/WideString.h"
#include "gui/ImageGL.h"
#include "gui/ListBoxGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"
#include "MediaInvalidSet.h"

class CListItemGL;
class CMediaRowBatch;

class CPanelMediaLibrary : public CPanelGL {
public:
    // The lists' control ids.
    static constexpr int IDC_TRACK_LIST = 125;
    static constexpr int IDC_SEARCH_LIST = 200;
    static constexpr int IDC_FOLDER_LIST = 201;
    // The row data of a file that failed to play; playable rows carry 0.
    static constexpr intptr_t kInvalidMark = -1;
    // Source indexes the controller reports (0..22).
    static constexpr int kSources = 23;
    // A folder is entered only when its pattern with "*.*" fits in 260 characters; longer file paths
    // are left out.
    static constexpr size_t kMaxFolderPath = 256;
    static constexpr size_t kMaxFilePath = 260;

    CPanelMediaLibrary();
    // Stops a running scan first.
    ~CPanelMediaLibrary() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    // Sets up the lists and takes the category from idMediaCategory.
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    // The list of the view, once the scan is over; under the lock the scanner takes.
    void Render() override;

    // The window that receives WM_MSG_MEDIA_BROWSING (the controller's video window).
    virtual void SetNotifyWindow(HWND hWnd);
    // MediaType: scans the device (8, 9, 14, 15; 20 the factory device); others list nothing.
    virtual void SelectMediaType(int type);
    // 1 audio, 2 video, 4 both: rescans.
    virtual void SetMediaCategory(int category);
    virtual void SetVideoAllowed(BOOL bAllowed);
    virtual void SetSourceAvailable(int index, DWORD_PTR value);
    virtual void StopScan();
    virtual void ClearLists();
    virtual BOOL IsScanning() const;
    // Each returns the selected file's full path (empty for none) and whether it may be played.
    virtual CWideString GetNextFile(BOOL* pbPlayable);
    virtual CWideString GetPrevFile(BOOL* pbPlayable);
    virtual CWideString GetRandomFile(BOOL* pbPlayable);
    virtual CWideString GetFileAt(int index, BOOL* pbPlayable);
    // The track list's row of that path (-1 for none), and selecting a row of it.
    virtual int FindTrack(const WCHAR* path) const;
    virtual BOOL SelectTrack(int index);
    // The selected row of the list being played and that list's file count, for the "3/12" counter.
    virtual int GetCurrentIndex() const;
    virtual int GetFileCount() const;
    virtual void SelectPlayingFile(const WCHAR* path);
    // 3 (the controller's loading state) keeps the track and folder lists from reporting touches.
    virtual void SetLoadState(int state);
    virtual void MarkFileInvalid(const WCHAR* path);
    // Seek bar 0..512, ignored while dragged; the playing flag; the play controls.
    virtual void SetSeekValue(int value);
    virtual void SetPlaying(BOOL bPlaying);
    virtual void EnablePlayControls(BOOL bEnable);

    // A full scan of the current device on the scanner thread; a running one is stopped first.
    void StartScan();
    // Scanner thread: walks a folder depth first into the track list; 0 when it cannot be listed.
    BOOL ScanFolder(const WCHAR* folder);
    static BOOL IsAudioFile(const WCHAR* name);
    static BOOL IsVideoFile(const WCHAR* name);

    // The folder list.
    void BrowseFolder(const WCHAR* folder);
    void OpenFolder(const WCHAR* folder);
    void GoUpFolder();
    void OpenSubfolder();
    BOOL IsAtRoot() const;
    void SelectFileRow(int index);
    // 0 tracks, 1 folders, 2 search results.
    void SetViewMode(int mode);
    int SearchTracks(const WCHAR* text);

    // What the screen and the tests read.
    int GetViewMode() const {
        return m_iViewMode;
    }
    int GetCurDevice() const {
        return m_idCurDevice;
    }
    int GetMediaCategory() const {
        return m_mediaCategory;
    }
    const CWideString& GetRootFolder() const {
        return m_strRootFolder;
    }
    const CWideString& GetCurFolder() const {
        return m_strCurFolder;
    }
    const CWideString& GetPlayingFile() const {
        return m_strPlayingFile;
    }
    int GetFolderFiles() const {
        return m_nFolderFiles;
    }
    int GetFolderDirs() const {
        return m_nFolderDirs;
    }
    int GetPlayingIndex() const {
        return m_iPlayingIndex;
    }
    BOOL IsPlayUIEnabled() const {
        return m_bPlayUIEnabled;
    }
    BOOL IsPlaying() const {
        return m_bPlaying;
    }
    BOOL IsVideoAllowed() const {
        return m_bVideoAllowed;
    }
    BOOL IsAutoReturnArmed() const {
        return m_bAutoReturnArmed;
    }
    DWORD GetAutoReturnTick() const {
        return m_dwAutoReturnTick;
    }
    int GetEmptyTextId() const {
        return m_idEmptyText;
    }
    DWORD_PTR GetSourceAvailable(int index) const {
        return index >= 0 && index < kSources ? m_bAvailable[index] : 0;
    }
    CSliderGL& GetSeekBar() {
        return m_sliderSeek;
    }
    BOOL IsSeekUpdatePending() const {
        return m_bSeekUpdatePending;
    }
    // The lists themselves: the track list only while no scan runs, or under LockLists.
    CListBoxGL& GetTrackList() {
        return m_listTrack;
    }
    CListBoxGL& GetFolderList() {
        return m_listFolder;
    }
    CListBoxGL& GetSearchList() {
        return m_listSearch;
    }
    std::unique_lock<std::recursive_mutex> LockLists() const {
        return std::unique_lock(m_listsLock);
    }
    // How many pauses the scanner thread has begun, each with its end fixed: a test's clock may move on.
    int GetScanPauses() const {
        return m_nScanPauses;
    }

private:
    static DWORD WINAPI ScanThreadPro(LPVOID lpParameter);
    void RunScan();
    // Waits up to ms, ended early by a stop; TRUE when stopped.
    BOOL ScanPause(DWORD ms);
    // Hands messages of an ended scan to the notify window before a new scan announces itself.
    void DeliverEndedScan();
    void CloseScanThread();
    void AddFactoryTrack();
    // A file row dressed for its kind.
    CListItemGL* MakeRow(const WCHAR* name, const WCHAR* path, int rowId);
    // Scanner thread: a file found by the walk goes to the track list unless it failed before.
    void AddTrack(const WCHAR* name, const WCHAR* path, int rowId);
    // How the walk and the browse take a listed entry: dot names, folder links, hidden and system
    // files are left out.
    enum EntryKinds { ENTRY_SKIP, ENTRY_FOLDER, ENTRY_FILE };
    static int EntryKind(const WIN32_FIND_DATA& data);
    // The folder the scan walks on a device ("\USB Disk\"), null for devices without files.
    static const WCHAR* DriveRoot(int device);
    // The root the folder view starts from: the drive's, none for "GPS CARD".
    static const WCHAR* RootOf(int device);
    static BOOL IsStorage(int device);
    // Sets up the root and current folder of the current device and opens the root.
    void OpenDeviceRoot();
    // Selects the folder list row of the playing file (row 0 when absent) and notes its file index.
    void ReselectPlayingInFolder();
    void SelectPathInTracks(const WCHAR* path);
    // The selected row's path, empty when none (or a folder row).
    static CWideString SelectedPath(CListBoxGL& list, BOOL* pbPlayable);
    // The folder-view fallback of next and random: with no file in the folder, the track list.
    BOOL FallBackToTracks();
    CWideString PickFile(BOOL* pbPlayable, const std::function<int(int, int)>& choose);
    // Marks a row of a failed file: grey, no touch.
    static void MarkRow(CListItemGL* pRow);
    static BOOL MarkRowInvalid(CListBoxGL& list, const WCHAR* path);
    void InitList(CListBoxGL& list, int id);

    // One lock for the track list and the invalid set against the scanner.
    mutable std::recursive_mutex m_listsLock;
    CListBoxGL m_listTrack;
    CListBoxGL m_listFolder;
    CListBoxGL m_listSearch;
    CMediaInvalidSet m_invalid;
    CImageGL m_imgRow[3];
    CSliderGL m_sliderSeek;

    int m_idCurDevice = 0;
    int m_mediaCategory = 1;
    int m_iViewMode = 0;
    CWideString m_strRootFolder;
    CWideString m_strCurFolder;
    CWideString m_strPlayingFile;
    int m_nFolderFiles = 0;
    int m_nFolderDirs = 0;
    int m_iPlayingIndex = 0;
    HWND m_hNotifyWnd = nullptr;
    // The last folder read by OpenFolder was read in this category (shared by the process).
    static int s_lastBrowsedCategory;

    HANDLE m_hScanThread = nullptr;
    HANDLE m_hScanStop = nullptr;
    HANDLE m_hScanTick = nullptr;
    std::atomic<BOOL> m_bScanning{FALSE};
    std::atomic<BOOL> m_bScanAbort{FALSE};
    std::atomic<int> m_nScanPauses{0};
    // The scanner's rows on their way to the track list (scanner thread only).
    CMediaRowBatch* m_pScanBatch = nullptr;
    // What the running scan walks, taken when it starts.
    int m_scanDevice = 0;
    int m_scanCategory = 1;

    DWORD_PTR m_bAvailable[kSources] = {};
    BOOL m_bUsb1Present = FALSE;
    BOOL m_bUsb2Present = FALSE;
    BOOL m_bPlayUIEnabled = TRUE;
    BOOL m_bPlaying = FALSE;
    BOOL m_bVideoAllowed = TRUE;
    std::atomic<BOOL> m_bAutoReturnArmed{FALSE};
    std::atomic<DWORD> m_dwAutoReturnTick{0};
    DWORD m_dwViewTick = 0;
    int m_idEmptyText = 102;
    BOOL m_bSeekUpdatePending = FALSE;
    // Seeded once: a shuffle asked twice within a tick still draws two numbers.
    std::minstd_rand m_random;
};
