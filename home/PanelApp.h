// The application launcher 0x70000 behind the navigation tile: starts the navigation program, hands
// it the screen and takes it back when the program hides its window or ends; lowers the program's
// busy threads, keeps its speech out of calls, announcements and recognition, and follows CarPlay's
// and Android Auto's hold of navigation.
#pragma once

#include <atomic>

#include "gui/ImageGL.h"
#include "PanelLauncher.h"

class CSmartBarDrop;
class CSmartBarMedia;

class CPanelApp : public CPanelLauncher {
public:
    // idBackgroundTex: the picture shown while the program runs (0: none); bShowIcon: the icon while
    // it starts.
    CPanelApp(int idBackgroundTex, BOOL bShowIcon);
    ~CPanelApp() override;

    void Render() override;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnSystemPowerStatePrepare(int idState) override;
    void OnPhoneCallState(int bCallActive, int state) override;

    void OnCarPlayStatus(int type, int value);
    void OnAndroidAutoMsg(int msg, int value);
    void OnSRMsg(WPARAM wParam, LPARAM lParam);
    void OnTrafficAnnouncement(BOOL bOn);

    void SetDropSmartBar(CSmartBarDrop* pBar) {
        m_pDropBar = pBar;
    }
    void SetMediaSmartBar(CSmartBarMedia* pBar) {
        m_pMediaBar = pBar;
    }
    CSmartBarDrop* GetDropSmartBar() const {
        return m_pDropBar;
    }
    CSmartBarMedia* GetMediaSmartBar() const {
        return m_pMediaBar;
    }
    int GetBackgroundTexture() const {
        return m_idBackgroundTex;
    }
    BOOL IsIconShown() const {
        return m_bShowIcon;
    }
    BOOL IsAppShown() const {
        return m_bAppShown;
    }

    // The process id of the navigation program started, 0 when none runs.
    static DWORD GetLaunchedProcessId();

private:
    void LaunchAppProc() override;
    void OnProgramEnded() override;
    void OnWindowHidden() override;
    BOOL LaunchApp();
    void setProcessThreadsPriority(DWORD dwProcessId, int priorityDiff, DWORD limitMs);
    void ForgetNavigation();
    void AfterLaunch();
    void StopAndroidAutoLaunch(const char16_t* pszWhere);
    void RestoreAndroidAutoLaunch(const char16_t* pszWhere);
    void NotifyTile(int plugged);
    // The navigation speech rule.
    void ResumeSpeech();
    void SilenceSpeech();
    DWORD SpeechConfig() const;
    BOOL IsCurrentPanel() const;
    BOOL CarPlayOwnsNavigation() const;

    CImageGL m_imgBackground;
    int m_idBackgroundTex;
    CSmartBarDrop* m_pDropBar = nullptr;
    CSmartBarMedia* m_pMediaBar = nullptr;
    std::atomic<BOOL> m_bAppShown{0};
    std::atomic<BOOL> m_bInCall{0};
    std::atomic<BOOL> m_bCarPlayConnected{0};
    std::atomic<BOOL> m_bTAActive{0};
    std::atomic<BOOL> m_bSRActive{0};
    std::atomic<int> m_nPriorityDiff{0};
};
