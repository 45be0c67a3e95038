// The radio controller panel 0x3ffff: owns the tuner in the MCU. Every tuner action is an MCU
// command, every answer an MCU item; the radio screens act on the tuner only through the radio
// commands it runs, and it tells them what the tuner reports. It has no screen of its own. It hosts the
// RDS task (CRdsTask), whose thread calls the tuner's queries below, whose answers this panel takes on
// the MCU read thread (the GUI thread may be drawing for longer than a query waits), and which hands every
// display call and traffic announcement to the GUI thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "gui/PanelGL.h"
#include "vehicle/McuItemTap.h"

class CPanelRadioList;
class CRdsGuiQueue;
class CRdsTask;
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

class CPanelRadioWrapper : public CPanelGL, private IMcuItemTap {
public:
    static constexpr DWORD kDefaultPixelClock = 30000000;

    // The MCU answers a query is awaited for; each has its event.
    enum Answer { kAnswerA, kAnswerB, kAnswerFreq, kAnswers };
    static constexpr DWORD kQueryWaitMs = 200;
    static constexpr DWORD kQuitWaitMs = 2000;
    static constexpr DWORD kStopWaitMs = 3000;
    // What the last answers carried, copied when their item came.
    struct Answers {
        BYTE group[10] = {};
        WORD rdsStatus = 0;
        BYTE quality = 0;
        WORD signalStatus = 0;
        WORD signalData[8] = {};
        DWORD measuredFreq = 0; // the channel 149's values belong to
    };

    CPanelRadioWrapper();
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
    // The RDS task's queries, on its thread: each waits up to 200 ms for its answer.
    BOOL SetFrequency(DWORD dwFreq);
    BOOL DetectAFSignal(DWORD dwFreq);
    BOOL JumpAF(DWORD dwFreq);
    BOOL CheckAF(DWORD dwFreq);
    BOOL GetRDSStatus();
    BOOL GetRDSBlockData();
    BOOL QueryQuality(BOOL bForce);
    Answers GetAnswers();

    // The traffic announcement's begin (1) and end (0), on the GUI thread.
    void OnTAStatus(int iOn);
    // Starts (1) or stops (0) the RDS task; a stop waits for it, serving its calls meanwhile.
    void EnableRdsTask(BOOL bOn);
    // Ends what the task does now and waits until it is idle.
    void QuitRdsProcess();
    BOOL SaveRDSDatabase();
    BOOL LoadRDSDatabase();
    CRdsTask* GetRdsTask() const { return m_pRdsTask.get(); }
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
    BOOL IsTAActive() const { return m_bTAActive; }
    BOOL IsRdsTaskRunning() const { return m_hRdsThread != nullptr; }
    DWORD GetTAStartTick() const { return m_dwTAStartTick; }
    DWORD GetTAEndTick() const { return m_dwTAEndTick; }
    DWORD GetTACancelTick() const { return m_dwTACancelTick; }
    BOOL IsTAScanTunedAway() const { return m_bTAScanTunedAway; }
    DWORD GetTARecoverFreq() const { return m_dwTARecoverFreq; }
    BOOL IsAFJumpPending() const { return m_bAFJumpPending; }
    DWORD GetUserPI() const { return m_dwUserPI; }
    DWORD GetUserPIFreq() const { return m_dwUserPIFreq; }
    DWORD GetPixelClock() const { return m_dwPixelClock; }
    // The clock shift is the process's, whichever wrapper made it.
    static BOOL IsPixelClockShifted();
    static void ResetPixelClockShift();

private:
    friend class CRdsTask;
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
    // RDS
    void CreateRdsObjects();
    void AbortRds();
    BOOL Await(Answer which, BYTE id, DWORD dwFreq, BYTE mode);
    void Signal(Answer which, BOOL bOk);
    bool OnItemParsed(int id, BYTE value, const McuFrameBuffers& buffers) override;
    void TapLink(CCommanderEx* pLink);
    void InterruptRds();
    BOOL RdsInterrupted() const;
    // Waits for the handle, running the task's GUI calls meanwhile; false after ms.
    BOOL ServeUntil(HANDLE h, DWORD ms);
    void JoinRdsTask(DWORD ms);
    void BeginTA();
    void EndTA();
    void ReturnAfterTA();

    CPanelRadioMain* m_pPanelMain = nullptr;
    CPanelRadioList* m_pPanelList = nullptr;
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
    // Words the RDS task reads or writes as well: atomic.
    std::atomic<int> m_iBand{0};
    std::atomic<int> m_iRegion{0};
    std::atomic<DWORD> m_dwCurFreq{0};
    DWORD m_dwTuneTarget = 0;
    std::atomic<DWORD> m_dwSignalLevel{0};
    std::atomic<BOOL> m_bTunerBusy{0};
    std::atomic<BOOL> m_bPlaying{1};
    BOOL m_bItem60Flag = 1;
    std::atomic<DWORD> m_dwLastCommandTick{0};
    std::atomic<DWORD> m_dwLastSourceChangeTick{0};
    std::atomic<int> m_idCurSource{-1};
    std::atomic<BOOL> m_bSpeech{0}, m_bSpeechRecognition{0}, m_bPhoneCall{0}, m_bReverse{0};
    std::atomic<int> m_iPowerStateShared{1};
    std::atomic<BOOL> m_bTAActive{0};
    std::atomic<DWORD> m_dwTAStartTick{0}, m_dwTAEndTick{0};
    std::atomic<DWORD> m_dwTACancelTick{0};
    BOOL m_bReturnAfterTA = 0;
    DWORD m_dwSavedPanel = 0, m_dwSavedSource = 0, m_dwSavedAudioSRC = 0;
    BOOL m_bSavedPlaying = 0, m_bSavedMute = 0;
    std::atomic<BOOL> m_bTAScanTunedAway{0};
    std::atomic<DWORD> m_dwTARecoverFreq{0};
    std::atomic<DWORD> m_dwUserPI{0}, m_dwUserPIFreq{0};
    std::atomic<BOOL> m_bAFJumpPending{0};
    BOOL m_bUserSetRDSON = 0;
    std::atomic<BOOL> m_bDebugDisplay{0};
    DWORD m_dwPixelClock = kDefaultPixelClock;
    // The settings the task follows, mirrored from the settings record on the GUI thread.
    std::atomic<BOOL> m_bRdsOn{0}, m_bAFOn{0}, m_bTAOn{0};
    // Counts frequency reports that changed the frequency; the task forgets its station on a change.
    std::atomic<DWORD> m_dwFreqEpoch{0};
    std::atomic<BOOL> m_bForgetPS{0};
    // RDS
    HANDLE m_hAnswer[kAnswers] = {};
    std::atomic<BOOL> m_bAnswerOk[kAnswers] = {};
    HANDLE m_hWake = nullptr, m_hQuitAck = nullptr;
    std::atomic<BOOL> m_bQuit{0};
    std::mutex m_csAnswers;
    Answers m_answers;
    std::atomic<DWORD> m_dwMeasuring{0};
    DWORD m_dwLastQualityTick = 0; // task thread only
    HANDLE m_hRdsThread = nullptr;
    CCommanderEx* m_pTappedLink = nullptr; // the link whose read thread hands over the answers
    std::unique_ptr<CRdsGuiQueue> m_pGui;
    std::unique_ptr<CRdsTask> m_pRdsTask;
};
