/*
 * Turns each picture command into a path, given directly or fetched from the library, and passes
 * back the viewer's result. SET_DEVICE only records a number, which a later removal is compared
 * with to decide whether the viewer must stop. Both panels are null until SetChildPanels runs, so
 * each use tests them.
 */
#include "PanelImageWrapper.h"

#include "base/WideString.h"
#include "ImagePlayerCommand.h"
#include "PanelImageLibrary.h"
#include "PanelImageMain.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

namespace {

struct Drive {
    const WCHAR* name;
    int device;
};
// The numbers are the types the device list gives its USB and card rows.
constexpr Drive kDrives[] = {{u"DSK2:", 8}, {u"DSK3:", 14}, {u"DSK9:", 9}};

} // namespace

void CPanelImageWrapper::SetChildPanels(CPanelImageMain* pMain, CPanelImageLibrary* pLibrary) {
    m_pViewer = pMain;
    m_pLibrary = pLibrary;
}

void CPanelImageWrapper::AttachGuiObject(int index, DWORD_PTR value) {
    if (m_pLibrary)
        m_pLibrary->SetSourceAvailable(index, value);
}

LRESULT CPanelImageWrapper::OnImagePlayerCommand(WPARAM command, LPARAM parameter) {
    switch (command) {
    case CImagePlayerCommand::SET_DEVICE:
        m_idCurDevice = static_cast<int>(parameter);
        return 1;
    case CImagePlayerCommand::SHOW_PATH: {
        const auto* path = reinterpret_cast<const WCHAR*>(parameter);
        return m_pViewer && path ? m_pViewer->ShowImage(path) : 0;
    }
    case CImagePlayerCommand::STEP:
    case CImagePlayerCommand::SHOW_ROW: {
        if (!m_pViewer || !m_pLibrary)
            return 0;
        CWideString path;
        if (command == CImagePlayerCommand::SHOW_ROW)
            path = m_pLibrary->GetPictureAt(static_cast<int>(parameter), TRUE);
        else if (parameter == CImagePlayerCommand::STEP_NEXT)
            path = m_pLibrary->GetNextPicture();
        else if (parameter == CImagePlayerCommand::STEP_PREV)
            path = m_pLibrary->GetPrevPicture();
        else
            return 0;
        // A null path is passed on as it is: ShowImage answers it with FALSE.
        return m_pViewer->ShowImage(path.GetBuffer());
    }
    default:
        return 0;
    }
}

void CPanelImageWrapper::OnDeviceRemovedReady(const WCHAR* name) {
    if (!name)
        return;
    for (const Drive& drive : kDrives) {
        if (_wcsicmp(name, drive.name) != 0)
            continue;
        // Posted for each known drive, current or not; 0 reports it gone, where the device scan
        // posts 1.
        if (g_hUIWnd)
            PostMessage(g_hUIWnd, WM_MSG_AVAILABLE_SOURCE_CHANGED, static_cast<WPARAM>(drive.device), 0);
        // Only the loss of the current device stops the viewer, and it stops before the list it
        // steps through is emptied.
        if (drive.device == m_idCurDevice) {
            if (m_pViewer)
                m_pViewer->ImagePlayAbort();
            if (m_pLibrary)
                m_pLibrary->ClearPictureList();
        }
        return;
    }
}
