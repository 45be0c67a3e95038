// The radio controller panel 0x3ffff: owns the tuner in the MCU. Every tuner action is an MCU
// command, every answer an MCU item; the radio screens act on the tuner only through the radio
// commands it runs, and it tells them what the tuner reports. It has no screen of its own.
#pragma once

#include "gui/PanelGL.h"

class CPanelRadioList;
class CPanelRadioMain;
class CSmartBarMedia;

enum RadioCommand {
    RADIO_CMD_PLAY_PAUSE = 1,
    RADIO_CMD_SET_FM_STOP_LEVEL = 2,
    RADIO_CMD_SET_AM_STOP_LEVEL = 3,
    RADIO_CMD_RESET_STOP_LEVELS = 4,
    RADIO_CMD_SET_BAND = 6,
    RADIO_CMD_AUTO_SEARCH = 7,
    RADIO_CMD_SEEK = 8,
    RADIO_CMD_STEP = 9,
    RADIO_CMD_TUNE = 10,
    RADIO_CMD_ENABLE_RDS = 11,
    RADIO_CMD_SET_AF = 12,
    RADIO_CMD_SET_TA = 13,
    RADIO_CMD_SET_PTY = 16,
    RADIO_CMD_SET_REGION = 19,
    RADIO_CMD_ADD_FAVORITE = 21,
    RADIO_CMD_REMOVE_FAVORITE = 22,
    RADIO_CMD_TOGGLE_FAVORITE = 23,
    RADIO_CMD_UPDATE_STATION_INDEX = 24,
    RADIO_CMD_NEXT_STATION = 25,
    RADIO_CMD_PREV_STATION = 26,
    RADIO_CMD_SELECT_SOURCE = 27,
    RADIO_CMD_TA_RETURN = 28,
    RADIO_CMD_CANCEL_TA = 29,
    RADIO_CMD_SET_PI = 30,
    RADIO_CMD_SET_DEBUG = 31,
};

constexpr int kRadioSeekUp = 225;
constexpr int kRadioSeekDown = 224;

class CPanelRadioWrapper : public CPanelGL {
public:
    static constexpr DWORD kDefaultPixelClock = 30000000;

    ~CPanelRadioWrapper() override;

    void Render() override {
        BeginRender();
        EndRender();
    }
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void OnSystemPowerStatePrepare(int iState) override;
    void OnSRCChanged(int idSource) override;
    void OnReverseModeChange(BOOL bReverse) override;
    void OnSpeechStart() override;
    void OnSpeechTerminate() override;
    void OnSRStart() override;
    void OnSRTerminate() override;
    void OnPhoneCallState(int iState, int iDetail) override;
    BOOL OnKey(int idKey, int idStatus) override;
    void OnMCUCmd(WPARAM wParam, LPARAM lParam) override;

    void SetPanels(CPanelRadioMain* pMain, CPanelRadioList* pList);
    void SetMediaSmartBar(CSmartBarMedia* pBar);

    virtual LRESULT OnRadioCommand(WPARAM wParam, LPARAM lParam);
    // 1 while the DAB page is current: to the radio page; 0: back to the DAB page. Nothing here.
    virtual void OnRadioPageSwitch(int) {}
    // Timer 138.
    virtual void UpdateRadioPlayInfo();
    // Timer 162: follows a traffic announcement. Nothing here.
    virtual void OnRadioMonitorTA(int) {}

    // The tuner's primitives; 1 done, 0 without the MCU link (Tune answers 1 all the same).
    BOOL Tune(DWORD dwFreq);
    BOOL Pause();
    BOOL Play();
    BOOL NextStation();
    BOOL PrevStation();
    // Keeps the LCD pixel clock's third harmonic away from an FM frequency.
    void SetLcdoscRatioOffset(DWORD dwFreq);

    int GetBand() const { return m_iBand; }
    int GetRegion() const { return m_iRegion; }
    DWORD GetCurFreq() const { return m_dwCurFreq; }
    DWORD GetSignalLevel() const { return m_dwSignalLevel; }
    BOOL IsTunerBusy() const { return m_bTunerBusy; }
    BOOL IsPlaying() const { return m_bPlaying; }
    BOOL GetUserSetRDSON() const { return m_bUserSetRDSON; }
    BOOL IsDebugDisplay() const { return m_bDebugDisplay; }
    DWORD GetUserPI() const { return m_dwUserPI; }
    DWORD GetUserPIFreq() const { return m_dwUserPIFreq; }
    DWORD GetPixelClock() const { return m_dwPixelClock; }
    // The clock shift is the process's, whichever wrapper made it.
    static BOOL IsPixelClockShifted();
    static void ResetPixelClockShift();

private:
    BOOL Linked() const { return m_pCommander != nullptr; }
    void Stamp();
    void Send(BYTE id, int value);
    void SendFrequency(int band, DWORD dwFreq);
    void Resume();
    DWORD FrequencyOfItems() const;
    void OnFrequencyReport();
    void UpdateStationIndex(DWORD dwFreq);
    void ToggleFavorite(DWORD dwFreq);
    void AddFavorite(DWORD dwFreq);
    void RemoveFavorite(DWORD dwFreq);
    class CAppConfig* Config() const;

    CPanelRadioMain* m_pPanelMain = nullptr;
    CPanelRadioList* m_pPanelList = nullptr;
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
    int m_iBand = 0;
    int m_iRegion = 0;
    DWORD m_dwCurFreq = 0;
    DWORD m_dwTuneTarget = 0;
    DWORD m_dwSignalLevel = 0;
    BOOL m_bTunerBusy = 0;
    BOOL m_bPlaying = 1;
    BOOL m_bItem60Flag = 1;
    DWORD m_dwLastCommandTick = 0;
    DWORD m_dwLastSourceChangeTick = 0;
    int m_idCurSource = -1;
    BOOL m_bSpeech = 0, m_bSpeechRecognition = 0, m_bPhoneCall = 0;
    BOOL m_bTAActive = 0;
    DWORD m_dwTACancelTick = 0;
    BOOL m_bReturnAfterTA = 0;
    BOOL m_bTAScanTunedAway = 0;
    DWORD m_dwTARecoverFreq = 0;
    DWORD m_dwUserPI = 0, m_dwUserPIFreq = 0;
    BOOL m_bAFJumpPending = 0;
    BOOL m_bUserSetRDSON = 0;
    BOOL m_bDebugDisplay = 0;
    DWORD m_dwPixelClock = kDefaultPixelClock;
};
