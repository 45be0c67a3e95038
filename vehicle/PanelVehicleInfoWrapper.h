// The vehicle-information screen 0x9ffff and the CAN box's controller: it answers every message of the
// box, polls it for driving data, feeds the Drive, AC, Body and Radar pages, hands gear and speed to
// CarPlay, turns the box's keys into key messages, and tells the box source, station, track and volume.
#pragma once

#include <vector>

#include "CanBoxKeyHold.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/ListBoxGL.h"
#include "gui/PanelGL.h"

class CCanBusSender;
class CPanelVehicleDrive;
class CPanelVehicleAC;
class CPanelVehicleBody;
class CPanelVehicleRadar;
struct CanBoxItem;

class CPanelVehicleInfoWrapper : public CPanelGL {
public:
    static constexpr int kHomeButton = 1460;
    static constexpr int kTabList = 1470;
    static constexpr UINT_PTR kPollTimer = 133;
    static constexpr UINT kPollMs = 100;

    CPanelVehicleInfoWrapper();
    ~CPanelVehicleInfoWrapper() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
    void OnReverseModeChange(BOOL bReverse) override;
    void OnSpeechStart() override {
        m_bSpeechActive = TRUE;
    }
    void OnSpeechTerminate() override {
        m_bSpeechActive = FALSE;
    }
    void OnPhoneCallState(int wParam, int lParam) override {
        m_iPhoneCallState = wParam ? lParam : 0;
    }
    void HandleControlMSG(int idControl, int code, int wPara, LPARAM lpPara) override;

    // Sends the driving-data request, which the box answers once it is there.
    virtual void Connect(int nMode);
    // One payload of an F8 7D frame.
    virtual void OnCanBusData(const BYTE* pData, int nLen);
    // Timer 133.
    virtual void OnTimerProc(UINT_PTR idTimer, void* pContext);
    // GPS speed drives the gauge while no box reports one.
    virtual void OnVehicleSpeed(int kmh);
    virtual void SendSourceInfo(BYTE code, BYTE info);
    virtual void SendRadioInfo(int band, WORD frequency, int preset, WPARAM bForce);
    virtual void SendMediaInfo(WPARAM first, LPARAM second);
    virtual void SendVolumeInfo(WPARAM volume, LPARAM bMute);

    void ShowSubpage(int index);
    int GetSubpage() const {
        return m_iSubpage;
    }
    BOOL IsConnected() const {
        return m_bConnected;
    }
    CPanelVehicleDrive* Drive() const {
        return m_pDrive;
    }
    CPanelVehicleAC* AC() const {
        return m_pAC;
    }
    CPanelVehicleBody* Body() const {
        return m_pBody;
    }
    CPanelVehicleRadar* Radar() const {
        return m_pRadar;
    }
    CCanBusSender* Sender() const {
        return m_pSender;
    }
    const CButtonGL& HomeButton() const {
        return m_btnHome;
    }
    const CListBoxGL& TabList() const {
        return m_listTabs;
    }

    // The infos last sent to the box live as long as the process; a test starts them afresh.
    static void ForgetSentInfo();

private:
    static void NotifyProc(int idControl, int code, int wPara, LPARAM lpPara, void* pContext);
    CPanelGL* CurrentSubpage() const;
    void MarkConnected();
    void Answer(BYTE a);
    void Handle(const CanBoxItem& item);
    void ReleaseBoxKey(std::optional<BYTE> code);
    void ApplyBody(BYTE bits);
    void ApplyDriving(const CanBoxItem& item);
    void ApplyRadar(const CanBoxItem& item);
    void SendToBox(const std::vector<BYTE>& message, BOOL bBeforeHeard = FALSE);
    BOOL IsStartupFinished() const;
    BOOL IsDriverRight() const;
    void InitControls();

    CPanelVehicleDrive* m_pDrive = nullptr;
    CPanelVehicleAC* m_pAC = nullptr;
    CPanelVehicleBody* m_pBody = nullptr;
    CPanelVehicleRadar* m_pRadar = nullptr;
    CButtonGL m_btnHome;
    CImageGL m_imgTabIcons[4][2]; // the tabs' icons and selected icons, which the list only points at
    CListBoxGL m_listTabs;
    int m_iSubpage = 0;
    BOOL m_bConnected = FALSE;
    BOOL m_bFirstPoll = FALSE;
    DWORD m_dwTick = 0;
    BOOL m_bSpeechActive = FALSE;
    int m_iPhoneCallState = 0;
    HANDLE m_hCanBusAckEvent = nullptr;
    HANDLE m_hVehicleInfoEvent = nullptr;
    CCanBusSender* m_pSender = nullptr;
    CCanBoxKeyHold m_keyHold;
};
