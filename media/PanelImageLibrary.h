// The picture browser 0x110001: the SD card's and the USB drives' pictures, found by a scan thread of
// its own, by folder or by name; a tap hands the picture to the viewer through the picture controller.
// The picture list belongs to the scan while it runs: it and the scan thread's state change under one
// lock, which the scan takes for each row. A new device, a removal and the panel's end stop the scan
// and wait for its thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "base/WideString.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/ListBoxGL.h"
#include "gui/PanelGL.h"

class CListItemGL;

class CPanelImageLibrary : public CPanelGL {
public:
    static constexpr int IDC_HOME = 1250;
    static constexpr int IDC_PLAYING = 1251;
    static constexpr int IDC_PICTURE_LIST = 1258;
    static constexpr int IDC_DEVICE_LIST = 1272;
    static constexpr int IDC_MUSIC = 1273;
    static constexpr int IDC_VIDEO = 1274;
    static constexpr int IDC_IMAGE = 1275;
    static constexpr int IDC_VIEW = 1276;
    static constexpr int IDC_SEARCH = 1277;
    static constexpr int IDC_FOLDER_LIST = 1278;
    static constexpr int IDC_SEARCH_LIST = 1285;
    // The keyboard panel's answer to the Search button.
    static constexpr int IDC_KEYBOARD_ANSWER = 6277;
    static constexpr int kSources = 23;
    // Row ids: the picture list's rows; the folder list's folders (and "..") and pictures.
    static constexpr int ROW_PICTURE = -1;
    static constexpr int ROW_FOLDER = 0;
    static constexpr int ROW_FOLDER_PICTURE = 3;
    static constexpr DWORD kScanEndPauseMs = 400;
    static constexpr DWORD kEmptySearchMs = 3000;

    CPanelImageLibrary();
    // Stops the scan and waits for its thread.
    ~CPanelImageLibrary() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int code, int wPara, LPARAM lpPara) override;

    // From the picture controller: a source's availability (0..22).
    virtual void SetSourceAvailable(int index, DWORD_PTR value);
    // MediaType 8, 14 or 9; the scan of another device is stopped first.
    void SelectDevice(int device);
    // The path of the picture list's row (selected with bSelect); empty for none.
    virtual CWideString GetPictureAt(int index, BOOL bSelect);
    // The next or previous picture of the folder (folder view) or of the picture list; empty for none.
    virtual CWideString GetNextPicture();
    virtual CWideString GetPrevPicture();
    // The pictures' device went away: its scan stops and its rows go.
    virtual void ClearPictureList();
    static BOOL IsPictureFile(const WCHAR* name);

    void SetViewMode(int mode);
    void OpenPictureFolder(const WCHAR* folder);
    void GoUpPictureFolder();
    void OpenPictureSubfolder();
    void StopPictureScan();

    // What the screen and the tests read.
    BOOL IsScanning() const {
        return m_bScanning;
    }
    int GetCurDevice() const {
        return m_idCurDevice;
    }
    int GetViewMode() const {
        return m_iViewMode;
    }
    const CWideString& GetRootFolder() const {
        return m_strRootFolder;
    }
    const CWideString& GetCurFolder() const {
        return m_strCurFolder;
    }
    int GetFolderPictures() const {
        return m_nFolderPictures;
    }
    int GetFolderDirs() const {
        return m_nFolderDirs;
    }
    int GetShownIndex() const {
        return m_iShownIndex;
    }
    // The lists; the picture list only under LockLists while a scan may run.
    CListBoxGL& GetPictureList() {
        return m_listPicture;
    }
    CListBoxGL& GetFolderList() {
        return m_listFolder;
    }
    CListBoxGL& GetSearchList() {
        return m_listSearch;
    }
    CListBoxGL& GetDeviceList() {
        return m_listDevice;
    }
    const CButtonGL& GetImageTab() const {
        return m_btnImage;
    }
    const CButtonGL& GetViewSwitch() const {
        return m_btnView;
    }
    std::unique_lock<std::recursive_mutex> LockLists() const {
        return std::unique_lock(m_listsLock);
    }
    // How many scans have reached their closing pause, each with its end fixed: the test's clock may
    // move on after it.
    int GetScanPauses() const {
        return m_nScanPauses;
    }

private:
    // What a scan thread is started with.
    struct ScanStart {
        CPanelImageLibrary* pPanel;
        int device;
    };
    static DWORD WINAPI ScanThreadPro(LPVOID lpParameter);
    void StartPictureScan();
    void CloseScanThread();
    void RunScan(int device);
    void ScanPictures(const WCHAR* folder);
    void AddScannedPicture(const WCHAR* name, const WCHAR* path);
    void BrowsePictureFolder(const WCHAR* folder);
    BOOL IsAtRoot() const;
    static const WCHAR* RootOf(int device);
    CListItemGL* MakeRow(const WCHAR* name, const WCHAR* path, BOOL bFolder);
    CWideString StepPicture(int step);
    void RebuildDeviceList();
    void ForgetDevice();
    void OnKeyboardAnswer(const WCHAR* text);
    void OnFolderRow(int wPara);
    // The list of the view shown (flipped in when animated) and the view switch's look.
    void ShowView(BOOL bAnimated);
    void ShowViewSwitch();
    // Layout.
    // A list at (x, y) of w x h on the grid, rows in the font size given.
    void InitList(CListBoxGL& list, int id, float x, float y, float w, float h, int font);
    void BuildColumn();
    void BuildTopButtons();
    void BuildButton(CButtonGL& button, int id, int idUp, int idDown, CImageGL* pIcon, float x, float y,
                     int w, int h);
    CTextureGL* Texture(int id) const;
    void UpdateTouchable(CListBoxGL* pShown);
    void RenderColumnIcons();

    mutable std::recursive_mutex m_listsLock;
    CListBoxGL m_listPicture;
    CListBoxGL m_listFolder;
    CListBoxGL m_listSearch;
    CListBoxGL m_listDevice;

    DWORD_PTR m_bAvailable[kSources] = {};
    int m_idCurDevice = 0;
    int m_iViewMode = 0;
    DWORD m_dwViewTick = 0;
    CWideString m_strRootFolder;
    CWideString m_strCurFolder;
    int m_nFolderPictures = 0;
    int m_nFolderDirs = 0;
    int m_iShownIndex = 0;

    HANDLE m_hScanThread = nullptr;
    HANDLE m_hScanStop = nullptr;
    std::atomic<BOOL> m_bScanning{FALSE};
    std::atomic<BOOL> m_bScanAbort{FALSE};
    std::atomic<int> m_nScanPauses{0};

    CImageGL m_imgBackground[2];
    CImageGL m_imgPictureRow, m_imgFolderRow, m_imgSdRow, m_imgUsbRow;
    CImageGL m_imgSpinner;
    float m_fSpinnerAngle = 0.0f;
    CButtonGL m_btnPlaying, m_btnHome;
    CButtonGL m_btnMusic, m_btnVideo, m_btnImage, m_btnView, m_btnSearch;
    CImageGL m_imgMusicIcon, m_imgVideoIcon, m_imgImageIcon, m_imgViewPictures, m_imgViewFolders,
        m_imgSearchIcon, m_imgPlayingIcon, m_imgHomeIcon;
    CButtonGL m_lblEmpty;
};
