// The iPod's browse screen 0xd0001: the column of the media devices present (SD, USB, Bluetooth audio,
// iPod) with Playing and Home, and the iPod's menu rows or records of the current level under a caption
// naming it. The controller fills the list and moves between levels; taps go back as iPod commands and
// page switches.
#pragma once

#include "base/WideString.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/ListBoxGL.h"
#include "gui/PanelGL.h"

class CPaneliPodLibrary : public CPanelGL {
public:
    enum ControlId {
        IDC_HOME = 1500,
        IDC_BROWSE_LIST = 1518,
        IDC_DEVICE_LIST = 1521,
        IDC_PLAYING = 1522,
        IDC_RETURN = 1523,
    };
    // The row icons: playlist, artist, album, genre, track.
    enum Icon { kIconPlaylist, kIconArtist, kIconAlbum, kIconGenre, kIconTrack, kIcons };
    static constexpr int kSources = 23;
    static constexpr int kLevels = 32;
    static constexpr int kDeviceRows = 4;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnGestureMsg(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // The controller's writes.
    void SetRecordCount(int count, BOOL bLeaf);
    void SetBrowserLevel(int level);
    void AddCategoryRow(int rowId, int categoryRow);
    void AddRecordRow(int recordIndex, const char* name);
    void AttachGuiObject(int index, DWORD_PTR object);
    CListBoxGL& GetBrowseList() {
        return m_listBrowse;
    }
    CListBoxGL& GetDeviceList() {
        return m_listDevice;
    }

    // What the screen shows, for tests.
    const WCHAR* GetCaption() const;
    int GetBrowserLevel() const {
        return m_level;
    }
    BOOL IsLeaf() const {
        return m_bLeaf;
    }
    const WCHAR* GetLevelName(int level) const;
    // The icon a row was given, kIcons for none.
    int RowIcon(int index);
    CButtonGL& GetButton(int idControl);

private:
    CTextureGL* Texture(int id) const;
    void BuildColumnButton(CButtonGL& button, int id, int idText, CImageGL& icon, float y);
    void BuildLists();
    void BuildImages();
    void RebuildDeviceList();
    void SelectiPodRow();
    void AddRow(const WCHAR* text, int id, int icon);
    int CategoryIconOfCaption() const;
    void SetCaption(const WCHAR* text);
    void OnBrowseRow(int wMsg, int index, int id);
    void OnDeviceRow(int id);

    DWORD_PTR m_available[kSources] = {};
    CWideString m_levelName[kLevels];
    BOOL m_bLeaf = FALSE;
    int m_level = 0;

    CListBoxGL m_listDevice, m_listBrowse;
    CButtonGL m_btnCaption, m_btnReturn, m_btnHome, m_btnPlaying;
    CImageGL m_imgHome, m_imgPlaying[2], m_imgReturn;
    // Device rows' pictures (normal, selected): SD, USB, Bluetooth, iPod.
    CImageGL m_imgDevice[4][2];
    CImageGL m_imgIcon[kIcons][2];
};
