// The storage-device list 0x20002: one row per removable medium present, keyed by its MediaType. The
// controller asks it which devices exist and which to play; its scan also tells the shell which media
// sources are available. The scan runs on the GUI thread and on the controller's open thread: one lock
// makes the emptying and refilling of the list one step, and the lookups and the drawing take it too.
#pragma once

#include <vector>

#include "gui/ImageGL.h"
#include "gui/ListBoxGL.h"
#include "gui/PanelGL.h"

class CPanelMediaDevice : public CPanelGL {
public:
    static constexpr int IDC_DEVICE_LIST = 126;

    CPanelMediaDevice();
    ~CPanelMediaDevice() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;

    // The presence scan of the root's medium folders; safe from any thread.
    virtual void ScanDevices();
    // The first row's MediaType (that row selected), 0 with none.
    virtual int GetFirstAvailableDevice();
    // A row of that MediaType exists (after one rescan when it did not).
    virtual BOOL IsDeviceAvailable(int type);

    // The MediaType a root entry stands for: a visible folder of the device table's names; else 0.
    static int DeviceTypeOf(const WIN32_FIND_DATA& entry);
    // The rows' MediaTypes in list order.
    std::vector<int> GetDeviceTypes();

protected:
    // The root's entries as the file system lists them; called under the lock.
    virtual std::vector<WIN32_FIND_DATA> ListRoot();

private:
    BOOL HasRow(int type);
    void AddRow(int type, const WCHAR* folder);

    CRITICAL_SECTION m_csList;
    CListBoxGL m_list;
    // Row backgrounds: the first for USB rows, the second for SD rows.
    CImageGL m_imgRow[5];
};
