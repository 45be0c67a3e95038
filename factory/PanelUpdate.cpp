/*
 * A worker thread carries out the update while the GUI thread draws its texts and bar. Entering
 * the panel starts the worker, and RunUpdate then takes its steps in a fixed order: hear from the
 * MCU, request the update, find a matching image, send it. The two threads meet in events:
 * OnMCUCmd or OnEnterPanel sets the ready event when a non-zero status comes in, and the
 * destructor sets the stop event, which ends the worker's waits in this file. Title and status
 * text are shared under m_textLock.
 */
#include "PanelUpdate.h"

#include <new>
#include <vector>

#include "base/ScreenMetrics.h"
#include "gui/TextGL.h"
#include "home/PanelFade.h"
#include "shell/McuUpdateFile.h"
#include "shell/PageRequests.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "UpdateText.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/McuUpdateSender.h"
#include "windebug.h"

namespace {

// In order: the wait for the MCU before IniMCU is called again, the wait for an answer before the
// request is repeated, the gap between two looks for the image, and the pause between steps and
// before a failed packet is repeated.
constexpr DWORD kReadyWaitMs = 3000, kRequestWaitMs = 5000, kCheckEveryMs = 2000, kRetryMs = 1000;

} // namespace

// The first two events reset themselves, so one signal releases one wait. The stop event is
// manual-reset: once set it stays set, and each later Pause returns at once.
CPanelUpdate::CPanelUpdate()
    : m_hMcuAckEvent(CreateEvent(nullptr, FALSE, FALSE, u"MCU_UPDATE_ACK_EVENT")),
      m_hUpdateReadyEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
      m_hStopEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CPanelUpdate::~CPanelUpdate() {
    // The worker waits without end for the MCU: it is woken and awaited before anything goes.
    if (m_hStopEvent)
        SetEvent(m_hStopEvent);
    if (m_hWorker) {
        WaitForSingleObject(m_hWorker, INFINITE);
        CloseHandle(m_hWorker);
    }
    // Only now, because SendPacket creates and uses the sender on the worker thread.
    delete m_pUpdateSender;
    for (HANDLE h : {m_hMcuAckEvent, m_hUpdateReadyEvent, m_hStopEvent})
        if (h)
            CloseHandle(h);
}

BOOL CPanelUpdate::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                              HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                              int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // The panel stays unavailable until EndWorker.
    SetAvailable(FALSE);
    SetTitleText(227);
    SetStatusText(228);
    SliderParams bar = {0, 0, 0, 0, 0, static_cast<DWORD>((int)ScreenWidth - 280), 32, 0, 1, 1, 0, 0, 0};
    m_sliProgress.Initialize(0, nullptr, &bar, pTexManager);
    m_sliProgress.SetPos(0.0f, -130.0f, 0.0f, FALSE);
    // SendImage scales the bytes sent to this range; with the thumb hidden the slider is a plain
    // progress bar.
    m_sliProgress.SetRange(0, kBarRange);
    m_sliProgress.SetValue(0, FALSE);
    m_sliProgress.SetStretchTrack(TRUE);
    m_sliProgress.SetShowThumb(FALSE);
    return 1;
}

// Entering again while the worker runs starts no second one. A non-zero iParam counts as a status
// report from the MCU, just like one that comes through OnMCUCmd.
void CPanelUpdate::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    NKDbgPrintfW(u"--->>CPanelUpdate OnEnterPanel :%d,%d,%d\n", iParam, static_cast<int>(idAnimation), 0);
    SetAvailable(FALSE);
    if (!m_bUpdateThreadRunning)
        StartUpdateThread();
    // A value equal to the stored status does not set the event again.
    if (iParam != 0 && iParam != m_iMcuUpdateStatus) {
        m_iMcuUpdateStatus = iParam;
        NKDbgPrintfW(u"--->>CPanelUpdate OnEnterPanel :%d\n", iParam);
        SetEvent(m_hUpdateReadyEvent);
    }
}

void CPanelUpdate::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}

void CPanelUpdate::OnBack() {
    CPanelFade::ReturnToPrevious(this, 0);
}

void CPanelUpdate::OnMCUCmd(WPARAM wParam, LPARAM lParam) {
    auto* link = reinterpret_cast<CCommander*>(lParam);
    // Only the update status item passes, which is 0x10000 + 255 = 0x100FF.
    if (!link || wParam != static_cast<WPARAM>(0x10000 + kUpdateStatusItem))
        return;
    m_iMcuUpdateStatus = link->GetItem(kUpdateStatusItem);
    NKDbgPrintfW(u"--->>CPanelUpdate MCU_UPDATE_STATUS:%d\n", m_iMcuUpdateStatus);
    // Status 0 is stored but wakes nobody.
    if (m_iMcuUpdateStatus != 0)
        SetEvent(m_hUpdateReadyEvent);
}

void CPanelUpdate::HandleControlMSG(int idControl, int, int, LPARAM) {
    if (idControl == 3104)
        OnBack();
}

void CPanelUpdate::OnMCUUpdateAck(BYTE b) {
    if (!m_hMcuAckEvent)
        return;
    // The byte is attached before the event is set, so whoever the event wakes finds this answer
    // and not the one before.
    SetEventData(m_hMcuAckEvent, b);
    SetEvent(m_hMcuAckEvent);
}

BOOL CPanelUpdate::RequestUpdate() {
    // Cleared before the command goes out, so that an older report is not taken for the answer to
    // this request.
    ResetEvent(m_hUpdateReadyEvent);
    NKDbgPrintfW(u"CPanelUpdate:: RequestUpdate \n");
    if (m_pCommander)
        m_pCommander->SendCmd(kUpdateStatusItem, 1, FALSE);
    return 1;
}

BOOL CPanelUpdate::CancelUpdate() {
    NKDbgPrintfW(u"CPanelUpdate:: CancelUpdate \n");
    if (m_pCommander)
        m_pCommander->SendCmd(kUpdateStatusItem, 0, FALSE);
    return 1;
}

// The sender is made for the first packet and kept for the later ones. The result is 0 when it
// cannot be allocated, when the packet is not accepted or when WaitAllSent reports failure;
// SendImage then repeats the same packet.
BOOL CPanelUpdate::SendPacket(const BYTE* pData, DWORD n) {
    if (!m_pUpdateSender) {
        m_pUpdateSender = new (std::nothrow) CMcuUpdateSender();
        if (!m_pUpdateSender)
            return 0;
        m_pUpdateSender->SetLink(m_pCommander);
    }
    if (!m_pUpdateSender->Push(0, pData, n, 0))
        return 0;
    return m_pUpdateSender->WaitAllSent();
}

void CPanelUpdate::StartUpdateThread() {
    if (m_hWorker) {
        WaitForSingleObject(m_hWorker, INFINITE); // it has ended: the flag is cleared last
        CloseHandle(m_hWorker);
        m_hWorker = nullptr;
    }
    // Set before the thread exists: set afterwards, it could overwrite the FALSE of a worker that
    // had already ended.
    m_bUpdateThreadRunning = TRUE;
    PostMessage(g_hUIWnd, WM_MSG_MCU_UPDATE_STATE, 2, 0);
    m_hWorker = CreateThread(nullptr, 0, UpdateMcuThreadPro, this, 0, nullptr);
    // Without a thread nobody else would clear the flag, and no later entry could start one.
    if (!m_hWorker)
        m_bUpdateThreadRunning = FALSE;
}

DWORD CPanelUpdate::UpdateMcuThreadPro(LPVOID pPanel) {
    auto* panel = static_cast<CPanelUpdate*>(pPanel);
    NKDbgPrintfW(u"@@@@@@ UpdateMcuThreadPro enter\r\n");
    if (!panel->Pause(kRetryMs))
        panel->RunUpdate();
    NKDbgPrintfW(u"@@@@@@ UpdateMcuThreadPro quit\r\n");
    return 0;
}

// True means the stop event is set, false means the time ran out. Callers on the worker thread
// must leave their step when it is true.
bool CPanelUpdate::Pause(DWORD ms) {
    return WaitForSingleObject(m_hStopEvent, ms) == WAIT_OBJECT_0;
}

// Each 3 seconds without a report IniMCU is called and the wait begins again, with no limit on the
// rounds. If both events are set, the lower index wins and the ready event is reported; the Pause
// at the end then still notices the stop.
bool CPanelUpdate::WaitForMcu() {
    NKDbgPrintfW(u"\n*************wait for MCU update ready *************\n");
    const HANDLE waits[] = {m_hUpdateReadyEvent, m_hStopEvent};
    for (;;) {
        const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kReadyWaitMs);
        if (woke == WAIT_OBJECT_0)
            break;
        if (woke == WAIT_OBJECT_0 + 1)
            return false;
        if (m_pCommander)
            m_pCommander->IniMCU();
    }
    NKDbgPrintfW(u"\n************* MCU update is ready *************\n");
    return !Pause(kRetryMs);
}

// The ready event that ended WaitForMcu is used up, so this step needs a fresh non-zero status
// after its own request.
bool CPanelUpdate::RequestUntilAnswered() {
    const HANDLE waits[] = {m_hUpdateReadyEvent, m_hStopEvent};
    for (;;) {
        RequestUpdate();
        const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kRequestWaitMs);
        if (woke == WAIT_OBJECT_0)
            return true;
        if (woke == WAIT_OBJECT_0 + 1)
            return false;
    }
}

// The bytes sent are the bytes checked: the file is read once, and that buffer is checked and sent.
bool CPanelUpdate::ReadImage(std::vector<BYTE>* image) {
    HANDLE file = CreateFile(kImage, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    bool read = false;
    // A failed GetFileSize returns 0xFFFFFFFF, which is above the limit and so is refused too.
    if (high == 0 && size <= kMaxImageBytes) {
        image->assign(size, 0);
        DWORD got = 0;
        // An empty file counts as read without a ReadFile call, and the checksum comparison
        // decides on it. A short read fails.
        read = (size == 0 || ReadFile(file, image->data(), size, &got, nullptr)) && got == size;
    }
    CloseHandle(file);
    return read;
}

// The bytes sent are the bytes checked: the file is read once, and that buffer is checked and sent.
bool CPanelUpdate::WaitForValidImage(std::vector<BYTE>* image) {
    // Both conditions are tried anew on each round, so a drive plugged in later is picked up
    // within about 2 seconds.
    while (!ReadImage(image) || !McuUpdateBytesMatch(image->data(), image->size(), kChecksum)) {
        NKDbgPrintfW(u"Can not found %s\n", kImage);
        SetStatusText(229);
        if (Pause(kCheckEveryMs))
            return false;
    }
    SetStatusText(228);
    NKDbgPrintfW(u"\n*************Get MCU update file: %s*************\n", kImage);
    NKDbgPrintfW(u"\n*************Get MCU update file SUCCEED, size:%d*************\n",
                 static_cast<int>(image->size()));
    return !Pause(kRetryMs);
}

bool CPanelUpdate::SendImage(const std::vector<BYTE>& image) {
    const size_t size = image.size();
    // The offset moves on only after a packet succeeded; a failed one is repeated after a second,
    // without limit. An image of 300 bytes goes out as 128, 128 and 44 bytes. With size 0 the loop
    // never runs, so there is no division by zero below.
    for (size_t offset = 0; offset < size;) {
        const DWORD n = static_cast<DWORD>(std::min<size_t>(size - offset, kPacketBytes));
        if (SendPacket(image.data() + offset, n))
            offset += n;
        else if (Pause(kRetryMs))
            return false;
        m_sliProgress.SetValue(static_cast<int>(offset * kBarRange / size), FALSE);
        NKDbgPrintfW(u"--->>CPanelUpdate progress:%d%%\n", m_sliProgress.GetValue() * 100 / kBarRange);
    }
    return true;
}

void CPanelUpdate::RunUpdate() {
    std::vector<BYTE> image;
    // The steps stop at the first false, which means the panel is going, so nothing after it is
    // tried.
    if (!WaitForMcu() || !RequestUntilAnswered() || !WaitForValidImage(&image) || !SendImage(image)) {
        EndWorker();
        return;
    }
    SetTitleText(230);
    if (Pause(kRetryMs)) {
        EndWorker();
        return;
    }
    // Reached only after the whole image was sent; a stop before this point leaves the MCU's
    // status item as it is.
    CancelUpdate();
    EndWorker();
    PostMessage(g_hUIWnd, WM_MSG_MCU_UPDATE_STATE, 1, 0);
    // The thread outlives its flag by up to 2 seconds, which is why StartUpdateThread waits on the
    // old handle before closing it.
    Pause(2000);
}

// The flag goes last: once it is FALSE the GUI thread may start a new worker, and a later
// SetAvailable(TRUE) from this one would undo the FALSE of that new entry.
void CPanelUpdate::EndWorker() {
    SetAvailable(TRUE);
    m_bUpdateThreadRunning = FALSE;
}

void CPanelUpdate::SetStatusText(int idText) {
    std::lock_guard<std::mutex> g(m_textLock);
    m_strStatus = UpdateText(idText);
}

void CPanelUpdate::SetTitleText(int idText) {
    std::lock_guard<std::mutex> g(m_textLock);
    m_strTitle = UpdateText(idText);
}

// Returns a copy, so Render draws without holding the lock and the worker is not held up by a
// frame.
std::u16string CPanelUpdate::GetStatus() const {
    std::lock_guard<std::mutex> g(m_textLock);
    return m_strStatus;
}

std::u16string CPanelUpdate::GetTitle() const {
    std::lock_guard<std::mutex> g(m_textLock);
    return m_strTitle;
}

void CPanelUpdate::Render() {
    if (!BeginRender())
        return;
    if (m_pText) {
        m_pText->SetAlpha(m_fAlpha, FALSE);
        m_pText->SetBrightness(GetBrightness());
        const std::u16string title = GetTitle();
        if (!title.empty()) {
            const float white[4] = {1.0f, 1.0f, 1.0f, m_fAlpha};
            m_pText->SetColor(white, FALSE);
            DrawUpdateLine(m_pText, title, 1.4f, 160.0f);
        }
        DrawUpdateLine(m_pText, GetStatus(), 1.2f, 80.0f);
        // A bar value of 218 gives 218 * 100 / 512 = 42, and the full 512 gives 100. Digits and
        // percent sign are ASCII, so widening them char by char is enough.
        const std::string percent = std::to_string(m_sliProgress.GetValue() * 100 / kBarRange) + "%";
        DrawUpdateLine(m_pText, std::u16string(percent.begin(), percent.end()), 1.4f, -30.0f);
    }
    m_sliProgress.SetAlpha(m_fAlpha, FALSE);
    m_sliProgress.Render();
    EndRender();
}
