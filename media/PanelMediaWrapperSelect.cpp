// What is played: the storage device or source, the category, the device chosen at the first play
// request and after a removal, and each device's resume point in the settings record.
#include "base/AppConfig.h"
#include "PanelMediaDevice.h"
#include "PanelMediaLibrary.h"
#include "PanelMediaMain.h"
#include "PanelMediaWrapper.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

namespace {

// With the 1000 ms wait below, a stored device is looked for up to eight times with at most seven
// waits between, so about seven seconds pass before another device is tried.
constexpr int kDeviceTries = 8;
constexpr DWORD kDeviceRetryMs = 1000;
constexpr DWORD kSelectSettleMs = 500;
constexpr int kBtMusicControl = 3;
constexpr int kBtMusicPause = 2;
// Only a request value: SelectMediaType records it as type 8, while the panels are given 20
// itself.
constexpr int kFactoryType = 20;
constexpr const WCHAR* kAutoPlay = u"CPanelMediaWrapper::AutoPlayDevice";

// The resume pair of a storage type and category; null for another type.
struct ResumeSlot {
    CWideString* file;
    int* seconds;
};
// The pointers lead into the settings record itself, so writing through them changes the settings.
// PlayResumeFile uses the pair after checking IsStorageType alone, so a type that counts as
// storage needs a case here too.
ResumeSlot ResumeSlotOf(AppConfigData& d, int type, BOOL bVideo) {
    switch (type) {
    case 9:
        return bVideo ? ResumeSlot{&d.strVideoFileSD1, &d.iVideoPosSD1}
                      : ResumeSlot{&d.strAudioFileSD1, &d.iAudioPosSD1};
    case 8:
        return bVideo ? ResumeSlot{&d.strVideoFileUSB1, &d.iVideoPosUSB1}
                      : ResumeSlot{&d.strAudioFileUSB1, &d.iAudioPosUSB1};
    case 14:
        return bVideo ? ResumeSlot{&d.strVideoFileUSB2, &d.iVideoPosUSB2}
                      : ResumeSlot{&d.strAudioFileUSB2, &d.iAudioPosUSB2};
    default:
        return ResumeSlot{nullptr, nullptr};
    }
}

} // namespace

// Only prepares the change: m_idMediaType keeps its old value, and the wanted type waits in
// m_idPendingMediaType until the delay armed at the end has run. Choosing the current storage type
// again changes no source; it resumes the open stream or, without one, plays the remembered file.
void CPanelMediaWrapper::PrepareSelectMediaType(int type) {
    if (type == m_idMediaType) {
        if (IsStorageType(type)) {
            if (m_bHasMediaStream)
                DoResume();
            else
                PlayResumeFile();
            return;
        }
        // Bluetooth music and the iPod switch their source every time.
        if (type != 11 && type != 6)
            return;
    }
    if (m_pPanelMain)
        m_pPanelMain->SetStatusState(CPanelMediaMain::STATUS_LOADING);
    if (m_pPanelLibrary)
        m_pPanelLibrary->SetLoadState(CPanelMediaMain::STATUS_LOADING);
    EnablePlayUI(0, "CPanelMediaWrapper::PrepareSelectMediaType");
    SendDuck(1000);
    m_idPendingMediaType = type;
    // The allowance for empty scans, used up by OnMediaBrowsingFinish: with 2, the other category
    // is tried once and then the first one again.
    m_nBrowseRetries = 2;
    ArmDelay();
}

void CPanelMediaWrapper::PrepareSelectCategory(int category) {
    // Choosing the current category again acts as a play request, but only for a storage type and
    // a category other than 0.
    if (category == static_cast<int>(m_idCategory)) {
        if (category && IsStorageType(m_idMediaType)) {
            if (m_bHasMediaStream)
                DoResume();
            else
                PlayResumeFile();
        }
        return;
    }
    if (category == 2 && !m_bVideoEnabled)
        return;
    EnablePlayUI(0, "CPanelMediaWrapper::PrepareSelectCategory");
    SendDuck(1000);
    m_idPendingCategory = category;
    ArmDelay();
}

// Stops what plays, as Stop does, without the screens' reset.
void CPanelMediaWrapper::StopForSelection() {
    // The flags are cleared after these calls, which therefore still run with the old stream's
    // state. Once m_bHasMediaStream is 0, SaveResumePosition returns at once, so from then on the
    // old file cannot land in the resume slot of the newly chosen device.
    if (m_pOpen)
        CMediaOpenRunner::Cancel(*m_pOpen);
    NormalVideoSize();
    ShowVideoWindow(0);
    PauseNow();
    m_bHasMediaStream = m_bPlaying = m_bResumePending = m_bEndReached = m_bPlayStarted = m_bLoadReady = 0;
    SetAvailable(1);
}

void CPanelMediaWrapper::SelectMediaType(int type, BOOL bAutoPlay) {
    // Type 20 shares the source switching and the resume slot of type 8. The panels at the end
    // still receive the unmapped type.
    int stored = type == kFactoryType ? 8 : type;
    // An unchanged type is dropped before m_bAutoPlay is touched. AutoPlayDevice sets
    // m_idMediaType to 0 beforehand so that its choice gets past this test even when the device is
    // the same as before.
    if (stored == m_idMediaType && type != 11 && type != 6)
        return;
    m_bAutoPlay = bAutoPlay;
    // A storage type leaves the controls alone here, because OnMediaBrowsingFinish either enables
    // them or starts a file once the scan is over.
    if (!IsStorageType(stored))
        EnablePlayUI(1, "CPanelMediaWrapper::SelectMediaType");
    // Must come before m_idMediaType is overwritten, since the old value tells whether Bluetooth
    // music is being left and has to be paused.
    if (m_idMediaType == 11 && type != 11)
        SendBluetoothCommand(kBtMusicControl, kBtMusicPause);
    m_idMediaType = stored;
    if (stored == 11) {
        OperateSourceWidget(74, 12, 1);
        OperateSourceWidget(73, 12, 0);
        OperateSourceWidget(76, 12, 0);
        // Already the source (the shell switched to the music page itself): switched once, not twice.
        if (SourceClass() != 4) {
            SwitchPage(4, 2, 3, -1);
            SwitchMediaClassSRC(0x40002, 0);
            SwitchAudioSRC(1, 1, 400, 1);
        }
    } else if (stored == 6) {
        SwitchPage(13, 0, 3);
    } else if (IsStorageType(stored)) {
        // Type 9 skips the widget changes and switches the media class only.
        if (stored != 9) {
            OperateSourceWidget(73, 12, 1);
            OperateSourceWidget(74, 12, 0);
            OperateSourceWidget(76, 12, 0);
        }
        SwitchMediaClassSRC(0x20000, 0);
    }
    StopForSelection();
    if (m_pPanelMain) {
        m_pPanelMain->SetAlbumPicture(nullptr, 0);
        m_pPanelMain->SetMediaType(type);
    }
    if (m_pPanelLibrary)
        m_pPanelLibrary->SelectMediaType(type);
}

void CPanelMediaWrapper::SelectCategory(int category, BOOL bAutoPlay) {
    // PrepareSelectCategory disables the controls before a change, so a refused video category has
    // to enable them again on its way out.
    if (category == 2 && !m_bVideoEnabled) {
        EnablePlayUI(1, "CPanelMediaWrapper::SelectCategory");
        return;
    }
    m_bAutoPlay = bAutoPlay;
    m_idCategory = static_cast<DWORD>(category);
    // The category goes into the settings at once, without waiting for a file to play, unlike the
    // media type, which SaveResumePosition writes only while a stream is open.
    if (AppConfigData* data = Config())
        data->idMediaCategory = m_idCategory;
    Stop();
    if (m_pPanelLibrary)
        m_pPanelLibrary->SetMediaCategory(category);
    if (m_pPanelMain)
        m_pPanelMain->SetVideoMode(category == 2);
    // The decoder is only taken here; choosing another category does not give it back in this
    // method.
    if (category == 2)
        TakeGstResource(1);
}

// Messages with a nonzero wParam are ignored. An lParam of 0 marks the start of a scan, 1 its
// final end, and another value an end that is not final, which neither plays a file nor switches
// the category.
void CPanelMediaWrapper::OnMediaBrowsing(WPARAM wParam, LPARAM lParam) {
    if (wParam)
        return;
    if (lParam == 0) {
        m_bScanning = 1;
        if (m_pPanelMain)
            m_pPanelMain->SetLoadingMode(1);
        return;
    }
    OnMediaBrowsingFinish(lParam == 1);
}

void CPanelMediaWrapper::OnMediaBrowsingFinish(BOOL bFinal) {
    m_bScanning = 0;
    if (m_pPanelMain)
        m_pPanelMain->SetLoadingMode(0);
    // An empty library costs one retry. Starting with 2 retries in category 1, the first empty
    // final scan switches to category 2, the second switches back to 1, and the third finds no
    // retries left and goes on below, where PlayResumeFile can report the failure. An end that is
    // not final also takes a retry, but switches nothing.
    if (m_pPanelLibrary && m_pPanelLibrary->GetFileCount() == 0) {
        EnablePlayUI(1, "CPanelMediaWrapper::OnMediaBrowsingFinish");
        if (m_nBrowseRetries > 0) {
            --m_nBrowseRetries;
            if (bFinal)
                OnMediaPlayerCommand(MEDIA_CMD_SELECT_CATEGORY, m_idCategory == 1 ? 2 : 1);
            return;
        }
    }
    if (!bFinal)
        return;
    if (!m_bAutoPlay)
        EnablePlayUI(1, "CPanelMediaWrapper::OnMediaBrowsingFinish");
    else
        PlayResumeFile();
}

// Tries three things in order: the remembered file at its remembered time if the library still
// lists it, then the library's first row from the start, and last PlayFailed when there is no row
// at all.
void CPanelMediaWrapper::PlayResumeFile() {
    m_bPlayIntent = 1;
    AppConfigData* data = Config();
    BOOL bVideo = m_idCategory == 2;
    if (data && IsStorageType(m_idMediaType) && m_pPanelLibrary) {
        ResumeSlot slot = ResumeSlotOf(*data, m_idMediaType, bVideo);
        CWideString path = *slot.file;
        // An empty path means nothing was remembered, and -1 leads to the first row just as a file
        // no longer found does.
        int row = path.GetLength() ? m_pPanelLibrary->FindTrack(path.GetBuffer()) : -1;
        if (g_hUIWnd)
            PostMessage(g_hUIWnd, WM_MSG_SOURCE_INFO, static_cast<WPARAM>(m_idMediaType), bVideo ? 32 : 17);
        NormalVideoSize();
        if (row >= 0) {
            m_pPanelLibrary->SelectTrack(row);
            // The settings hold whole seconds while the open takes milliseconds: a stored 95
            // becomes 95000.
            OpenFile(path.GetBuffer(), *slot.seconds * 1000);
            return;
        }
    } else {
        NormalVideoSize();
    }
    if (m_pPanelLibrary && m_pPanelLibrary->GetFileCount() > 0) {
        m_pPanelLibrary->SelectTrack(0);
        BOOL bPlayable = FALSE;
        CWideString first = m_pPanelLibrary->GetFileAt(0, &bPlayable);
        OpenFile(first.GetBuffer(), 0);
        return;
    }
    PlayFailed(nullptr, 1);
}

// Runs on an open thread, so changes to the wrapper's state and panels are sent with PostStep and
// carried out by the video window's procedure. Returns 1 once a selection has been posted, and 0
// after an abort or when no device is found outside the factory modes.
BOOL CPanelMediaWrapper::AutoPlayDevice(CMediaOpenRunner::Ticket& ticket, const OpenRequest& request) {
    NKDbgPrintfW(u"[%s] Start, ThreadId=0x%x\r\n", kAutoPlay, GetCurrentThreadId());
    // Clearing the type makes the later SelectMediaType treat the device as new. A video category
    // left over while video is disabled falls back to category 1.
    PostStep(ticket, FALSE, [this] {
        m_bAutoPlay = 1;
        if (m_idCategory == 2 && !m_bVideoEnabled)
            m_idCategory = 1;
        m_idMediaType = 0;
    });
    if (m_pPanelDevice)
        m_pPanelDevice->ScanDevices();
    int device = 0;
    int stored = request.iStoredType;
    if (IsStorageType(stored)) {
        int tries = 0;
        BOOL bFound = FALSE;
        while (tries < kDeviceTries && !bFound) {
            ++tries;
            bFound = m_pPanelDevice && m_pPanelDevice->IsDeviceAvailable(stored);
            // The order of the tests matters: success and the eighth try leave without waiting. A
            // device that appears at the third look costs two waits and gives tries = 3. A factory
            // test looks once, waits once and leaves.
            if (bFound || tries == kDeviceTries || ticket.WaitCancel(kDeviceRetryMs) || request.bFactoryTest)
                break;
        }
        if (bFound) {
            NKDbgPrintfW(u"[%s], bStoredSrcValid=1, iRtyCnt=%d\r\n", kAutoPlay, tries);
            device = stored;
        } else {
            device = m_pPanelDevice ? m_pPanelDevice->GetFirstAvailableDevice() : 0;
            NKDbgPrintfW(u"[%s], bStoredSrcValid=0, GetFirstAvailableDevice=%d\r\n", kAutoPlay, device);
        }
    } else {
        device = m_pPanelDevice ? m_pPanelDevice->GetFirstAvailableDevice() : 0;
    }
    // The pause before selecting is also the last point where a cancel makes this method return 0
    // without posting a selection.
    if (ticket.IsAborted() || ticket.WaitCancel(kSelectSettleMs)) {
        NKDbgPrintfW(u"[%s], abort\r\n", kAutoPlay);
        return 0;
    }
    if (device) {
        NKDbgPrintfW(u"[%s] SUCCEED, idMediaType=%d\r\n", kAutoPlay, device);
        PostStep(ticket, FALSE, [this, device] { SelectMediaType(device, 1); });
        return 1;
    }
    // With no device, normal use shows the no-file state and enables the controls, while either
    // factory flag selects type 20 instead.
    if (!request.bActiveFactory && !request.bFactoryTest) {
        NKDbgPrintfW(u"[%s] FAILED!!!\r\n", kAutoPlay);
        PostStep(ticket, FALSE, [this] {
            if (m_pPanelMain) {
                m_pPanelMain->SetMediaType(0);
                m_pPanelMain->SetStatusState(CPanelMediaMain::STATUS_NO_FILE);
            }
            EnablePlayUI(1, "CPanelMediaWrapper::AutoPlayDevice");
        });
        return 0;
    }
    NKDbgPrintfW(u"[%s] begin to Factory test, idMediaType=%d\r\n", kAutoPlay, kFactoryType);
    PostStep(ticket, FALSE, [this] { SelectMediaType(kFactoryType, 1); });
    return 1;
}

// Called from the window's timer, so it selects directly instead of posting a step, and it looks
// for a device once, without the retries of AutoPlayDevice.
void CPanelMediaWrapper::AutoSelectDevice() {
    RefreshDevices();
    int device = m_pPanelDevice ? m_pPanelDevice->GetFirstAvailableDevice() : 0;
    if (device) {
        SelectMediaType(device, 1);
        return;
    }
    if (m_pPanelMain)
        m_pPanelMain->SetMediaType(0);
    EnablePlayUI(1, "CPanelMediaWrapper::AutoSelectDevice");
}

// A value of 0 asks the player for the current time: 95400 ms is stored as 95, and a position that
// is negative or not delivered as 0. Nothing is written without an open stream, a settings record
// and a media type.
void CPanelMediaWrapper::SaveResumePosition(int seconds) {
    AppConfigData* data = Config();
    if (!m_bHasMediaStream || !data || !m_idMediaType)
        return;
    if (seconds == 0 && m_pPlayer) {
        LONG position = 0;
        m_pPlayer->GetPosition(&position);
        seconds = position > 0 ? position / 1000 : 0;
    }
    // Written before the slot is checked, so a source without a resume slot is still remembered as
    // the last type.
    data->iMediaType = m_idMediaType;
    ResumeSlot slot = ResumeSlotOf(*data, m_idMediaType, m_idCategory == 2);
    if (!slot.file)
        return;
    *slot.file = m_strCurrentFile;
    *slot.seconds = seconds;
}
