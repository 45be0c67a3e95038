// The media library 0x20001: the track list of every playable file of the chosen device (filled by its
// scanner thread), the folder list, search results and the set of files that failed to play; the
// controller walks through the files with it. One lock guards the track list and the invalid set
// against the scanner; the folder list and the search list belong to the GUI thread. Its screen: the
// device column (Playing, the devices, Home), the five top buttons (Music, Video, Image, the view
// switch, Search), the list of the view and the spectrum bars beside the playing row.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <random>
#include <string>

#include "base/WideString.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/ListBoxGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"
#include "MediaInvalidSet.h"
#include "SpectrumBarsGL.h"

class CListItemGL;
class CMediaRowBatch;

class CPanelMediaLibrary : public CPanelGL {
public:
    // The lists' control ids.
    static constexpr int IDC_TRACK_LIST = 125;
    static constexpr int IDC_SEARCH_LIST = 200;
    static constexpr int IDC_FOLDER_LIST = 201;
    // The screen's controls.
    static constexpr int IDC_PLAYING = 112;
    static constexpr int IDC_HOME = 120;
    static constexpr int IDC_DEVICE_LIST = 126;
    static constexpr int IDC_MUSIC = 202;
    static constexpr int IDC_VIDEO = 203;
    static constexpr int IDC_SEARCH = 205;
    static constexpr int IDC_VIEW = 206;
    static constexpr int IDC_IMAGE = 208;
    static constexpr int IDC_PLAYING_INDICATOR = 209;
    // The keyboard panel's answer to the Search button.
    static constexpr int IDC_SEARCH_TEXT = 5205;
    // The return to the now-playing screen after this long without a touch, while playing.
    static constexpr DWORD kAutoReturnMs = 30000;
    // An empty search result shows this long.
    static constexpr DWORD kEmptySearchMs = 3000;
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
    // The screen; the list of the view once the scan is over, under the lock the scanner takes.
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    // Gesture 52 returns to the now-playing screen.
    void OnGestureMsg(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    // The user picked another device: the marks follow before the controller switches.
    void RefreshDeviceMarks();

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
    CListBoxGL& GetDeviceList() {
        return m_listDevice;
    }
    CButtonGL& GetButton(int id);
    CSpectrumBarsGL& GetSpectrum() {
        return m_spectrum;
    }
    CButtonGL& GetEmptyLabel() {
        return m_btnEmpty;
    }
    // Where the screen's parts stand on the 800 x 480 grid (centre origin, y up).
    static constexpr float kColumnX = -307.0f; // the device column, 186 wide
    static constexpr float kColumnButtonY = 200.0f;
    static constexpr float kListX = 93.0f; // the list area, 614 x 400
    static constexpr float kListY = -40.0f;
    static constexpr float kTopY = 200.0f; // the five top buttons, 80 high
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

    // The screen's parts (PanelMediaLibraryLayout.cpp).
    CTextureGL* Texture(int id) const;
    int Language() const;
    void BuildScreen();
    void BuildColumnButton(CButtonGL& button, int id, int idUp, int idDown, int idSelected, int idText,
                           CImageGL& icon, CImageGL* pPressedIcon, float y);
    void BuildTopButton(int slot, int id, int idText, CImageGL& icon, CImageGL* pSelectedIcon);
    void BuildDeviceList();
    void BuildImages();
    // The device list anew from the sources present, padded with blank rows to four.
    void RebuildDeviceList();
    void SetDeviceMark(int device, BOOL bCurrent);
    // "No Supported File Found" on a storage device, "No Items" on the others.
    void ShowEmptyText();
    // The tab of the category selected, the others not.
    void ShowCategoryTabs();
    // The view switch's icon and text, and which top buttons may be used.
    void ShowViewControls();
    // Render's parts (PanelMediaLibraryRender.cpp).
    BOOL ListsShown() const;
    CListBoxGL& VisibleList();
    void CheckAutoReturn(BOOL bListsShown);
    void EnableTouches(BOOL bListsShown);
    void RenderBackground();
    void RenderObject(CObjectGL& object);
    void RenderListArea(BOOL bListsShown);
    void PlaceIndicator(BOOL bListsShown);
    void RenderSpinner();
    // The controls' handlers (PanelMediaLibraryControls.cpp).
    void OnTrackList(int wMsg, int wPara);
    void OnFolderList(int wMsg, int wPara);
    void OnSearchList(int wMsg, LPARAM lpPara);
    void OnDeviceList(LPARAM lpPara);
    void OnSearchText(const WCHAR* text);
    // Plays a row of the track or folder list: the video category shows the now-playing screen first.
    void PlayRow(CListBoxGL& list, int index);
    void Beep();

    // One lock for the track list and the invalid set against the scanner.
    mutable std::recursive_mutex m_listsLock;
    CListBoxGL m_listTrack;
    CListBoxGL m_listFolder;
    CListBoxGL m_listSearch;
    CMediaInvalidSet m_invalid;
    CImageGL m_imgRow[3];
    CSliderGL m_sliderSeek;

    CListBoxGL m_listDevice;
    CButtonGL m_btnPlaying;
    CButtonGL m_btnHome;
    // Music, Video, Image, the view switch, Search.
    CButtonGL m_btnTop[5];
    CButtonGL m_btnEmpty;
    CSpectrumBarsGL m_spectrum;
    CImageGL m_imgSpinner;
    float m_fSpinnerAngle = 0.0f;
    // Icons: Playing (normal, pressed), Home, the tabs' (normal, selected), folders, search.
    CImageGL m_imgPlaying[2];
    CImageGL m_imgHome;
    CImageGL m_imgTab[3][2];
    CImageGL m_imgFolders;
    CImageGL m_imgSearch;
    // Device rows' icons (normal, selected): SD, USB, Bluetooth, iPod; the current and other marks.
    CImageGL m_imgDevice[4][2];
    CImageGL m_imgMarkCurrent;
    CImageGL m_imgMarkOther;
    BOOL m_bScreenBuilt = FALSE;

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
    // The controller is loading a file: the track and folder lists take no touches.
    BOOL m_bLoadingFile = FALSE;
    // Seeded once: a shuffle asked twice within a tick still draws two numbers.
    std::minstd_rand m_random;
};
