// The MCU firmware update panel 0x220000: waits for the MCU's update mode, checks "\USB Disk\MCU.bin"
// against its checksum file and sends it in packets of up to 128 bytes, each acknowledged, then has the
// controller clear the update flag and restart the unit.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "gui/PanelGL.h"
#include "gui/SliderGL.h"

class CMcuUpdateSender;

class CPanelUpdate : public CPanelGL {
public:
    static constexpr const WCHAR* kImage = u"\\USB Disk\\MCU.bin";
    static constexpr const WCHAR* kChecksum = u"\\USB Disk\\Checksum_MCU.txt";
    static constexpr DWORD kPacketBytes = 128;
    static constexpr int kBarRange = 512;
    static constexpr int kUpdateStatusItem = 255;
    // Far above any MCU's flash: a larger file is no image.
    static constexpr DWORD kMaxImageBytes = 16u << 20;

    CPanelUpdate();
    ~CPanelUpdate() override;

    void Render() override;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;
    // lParam is the MCU link.
    void OnMCUCmd(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // The MCU's answer to the last update frame: the data of the acknowledge event, which is set.
    virtual void OnMCUUpdateAck(BYTE b);

    BOOL RequestUpdate();
    BOOL CancelUpdate();
    // One packet, sent and acknowledged with its index.
    BOOL SendPacket(const BYTE* pData, DWORD n);

    int GetProgress() const {
        return m_sliProgress.GetValue();
    }
    std::u16string GetStatus() const;
    std::u16string GetTitle() const;
    BOOL IsUpdateRunning() const {
        return m_bUpdateThreadRunning;
    }

private:
    void StartUpdateThread();
    static DWORD UpdateMcuThreadPro(LPVOID pPanel);
    void RunUpdate();
    // The steps of RunUpdate; each false when the panel is going.
    bool WaitForMcu();
    bool RequestUntilAnswered();
    bool ReadImage(std::vector<BYTE>* image);
    bool WaitForValidImage(std::vector<BYTE>* image);
    bool SendImage(const std::vector<BYTE>& image);
    // Sleeps, woken early when the panel goes; true when it goes.
    bool Pause(DWORD ms);
    void SetStatusText(int idText);
    void SetTitleText(int idText);
    void EndWorker();

    mutable std::mutex m_textLock;
    std::u16string m_strStatus;
    std::u16string m_strTitle;
    CSliderGL m_sliProgress;
    // "MCU_UPDATE_ACK_EVENT", which the packet sender waits on; null when it could not be made.
    HANDLE m_hMcuAckEvent;
    HANDLE m_hUpdateReadyEvent;
    HANDLE m_hStopEvent;
    HANDLE m_hWorker = nullptr;
    CMcuUpdateSender* m_pUpdateSender = nullptr;
    volatile BOOL m_bUpdateThreadRunning = FALSE;
    volatile int m_iMcuUpdateStatus = 0;
};
