// The launcher panel: starts an outside program (the navigation on 0x70000) and follows the phone's
// hold of navigation. The launching comes with the home screen; for now it keeps what the shell sets.
#pragma once

#include "base/WideString.h"
#include "gui/PanelGL.h"

class CSmartBarDrop;
class CSmartBarMedia;

class CPanelApp : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    CPanelApp(int idIcon, int idText) : m_idIcon(idIcon), m_idText(idText) {}

    void SetDropSmartBar(CSmartBarDrop* pBar) { m_pSmartBarDrop = pBar; }
    void SetMediaSmartBar(CSmartBarMedia* pBar) { m_pSmartBarMedia = pBar; }
    CSmartBarDrop* GetDropSmartBar() const { return m_pSmartBarDrop; }
    CSmartBarMedia* GetMediaSmartBar() const { return m_pSmartBarMedia; }
    void SetProgramPath(const WCHAR* pszPath) { m_strProgramPath = pszPath; }
    void SetProgramName(const WCHAR* pszName) { m_strProgramName = pszName; }
    const CWideString& GetProgramPath() const { return m_strProgramPath; }
    const CWideString& GetProgramName() const { return m_strProgramName; }
    int GetIconId() const { return m_idIcon; }
    int GetTextId() const { return m_idText; }

    virtual void OnCarPlayStatus(int, int) {}
    virtual void OnAndroidAutoMsg(int, int) {}
    // Speech recognition and traffic announcements; they come with the launcher.
    virtual void OnSRMsg(WPARAM, LPARAM) {}
    virtual void OnTrafficAnnouncement(BOOL) {}

private:
    int m_idIcon;
    int m_idText;
    CSmartBarDrop* m_pSmartBarDrop = nullptr;
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
    CWideString m_strProgramPath;
    CWideString m_strProgramName;
};
