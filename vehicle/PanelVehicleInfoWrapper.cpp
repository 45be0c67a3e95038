/*
 * Links the CAN box to the vehicle screen and its four pages. Bytes from the box enter at
 * OnCanBusData, are cut into items, answered, and passed through Handle to the pages, the CarPlay
 * adapter, the window or the named events. In the other direction requests and source, radio,
 * media and volume details go through SendToBox, which holds them back until MarkConnected has
 * noted a first sign of the box. The rest is the screen: a home button and a tab list, whose
 * choice ShowSubpage turns into the current page, which then gets touches and drawing.
 */
#include "PanelVehicleInfoWrapper.h"

#include <new>

#include "base/AppConfig.h"
#include "CanBoxMessage.h"
#include "CanBoxOutgoing.h"
#include "CanBusSender.h"
#include "CommanderEx.h"
#include "gui/ControlNotifyCode.h"
#include "gui/DrawGL.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "PanelVehicleAC.h"
#include "PanelVehicleBody.h"
#include "PanelVehicleDrive.h"
#include "PanelVehicleRadar.h"
#include "projection/CarplayAdapter.h"
#include "shell/GUI_Quillon.h"
#include "shell/KeyTable.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"

namespace {

constexpr int kBackground = 301;
constexpr int kHomeUp = 625, kHomeDown = 626;
constexpr int kHomeText = 118, kFirstTabText = 200;
constexpr int kTabWidth = 110, kTabCaptionSize = 18;
constexpr float kTabMargin = 6.0f, kTabIconScale = 0.7f, kTabIconInset = 4.0f;
// For each tab the plain icon, then the one for the selected row.
constexpr int kTabIcons[4][2] = {{355, 354}, {351, 350}, {353, 352}, {349, 348}};
// The entry parameter carries the quick mode in its upper 16 bits and the page index in the lower
// 16.
constexpr DWORD kQuickModeShift = 16;

// What was last sent to the box; the process keeps it across panels.
struct SentInfo {
    BYTE source[2];
    // Band, low and high byte of the frequency, preset, in the order SendRadioInfo compares them.
    BYTE radio[4];
    DWORD media[2];
    BYTE volume;
};
SentInfo g_sent{};

} // namespace

CPanelVehicleInfoWrapper::CPanelVehicleInfoWrapper()
    : m_keyHold(CCanBoxKeyHold::LongestHoldOf(g_ShellKeyTable, kShellKeyCount)) {}

CPanelVehicleInfoWrapper::~CPanelVehicleInfoWrapper() {
    // The sender's worker writes through the link: it goes first.
    delete m_pSender;
    delete m_pDrive;
    delete m_pAC;
    delete m_pBody;
    delete m_pRadar;
    // An event may be null, as CreateEvent can fail and Initialize may not have run.
    if (m_hVehicleInfoEvent)
        CloseHandle(m_hVehicleInfoEvent);
    if (m_hCanBusAckEvent)
        CloseHandle(m_hCanBusAckEvent);
}

// Zeroes the record, so that the next details go out even if they equal those sent last, unless
// they are all zero themselves.
void CPanelVehicleInfoWrapper::ForgetSentInfo() {
    g_sent = SentInfo{};
}

BOOL CPanelVehicleInfoWrapper::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                          CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                          HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // Both events reset themselves after releasing one waiter and start unsignalled. Their names
    // let another process open the same ones.
    m_hCanBusAckEvent = CreateEvent(nullptr, FALSE, FALSE, u"CAN_BUS_ACK_EVENT");
    m_hVehicleInfoEvent = CreateEvent(nullptr, FALSE, FALSE, u"VEHICLE_INFO_EVENT");
    if (!m_hVehicleInfoEvent)
        NKDbgPrintfW(u"APP:ERR:%s: CreateEvent [%s] failed.\r\n", u"CPanelVehicleInfoWrapper::Initialize",
                     u"VEHICLE_INFO_EVENT");
    m_pDrive = new (std::nothrow) CPanelVehicleDrive();
    m_pAC = new (std::nothrow) CPanelVehicleAC();
    m_pBody = new (std::nothrow) CPanelVehicleBody();
    m_pRadar = new (std::nothrow) CPanelVehicleRadar();
    CPanelGL* pages[] = {m_pDrive, m_pAC, m_pBody, m_pRadar};
    for (int i = 0; i < 4; ++i) {
        // A page that could not be allocated stays null and is passed over; the others keep their
        // ids and tab positions.
        if (!pages[i])
            continue;
        pages[i]->Initialize(id + 1 + i, this, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                             nCmdShow);
        pages[i]->SetPos(CPanelVehicleSubpage::kOffsetX, 0, 0, FALSE);
    }
    // Comes after the base's Initialize, since it reads m_pTexManager and m_pText.
    InitControls();
    return TRUE;
}

void CPanelVehicleInfoWrapper::InitControls() {
    auto tex = [this](int idImage) { return CTexManagerGL::TextureOf(m_pTexManager, idImage); };
    m_btnHome.Initialize(kHomeButton, this, tex(kHomeUp), nullptr, tex(kHomeDown));
    m_btnHome.SetTextObject(m_pText);
    m_btnHome.SetCaption(GetResString(kHomeText, -1));
    m_btnHome.SetCaptionSize(20);
    // On its face: the toolkit's default puts a caption below the button, over the tab list.
    m_btnHome.SetCaptionAlign(5);
    m_btnHome.SetPos(-320, 190, 0, FALSE);
    m_btnHome.SetNotify(NotifyProc, this);
    m_btnHome.EnableNotify(TRUE);

    // The tabs keep to the strip left of the pages (x 0 to 110): each caption from a margin, its icon
    // inside the row's right end, no separator lines. At 160 px from x 0 the captions touched the edge,
    // the row separators crossed them and the icons stood over the Drive page's graph.
    ListBoxStyle style{};
    style.iWidth = kTabWidth;
    style.iHeight = 360;
    style.iRowHeight = 60;
    style.iTextAlignment = 1;
    style.bNoScrollBar = 1;
    style.bNoBackground = 1;
    style.bNoSeparators = 1;
    m_listTabs.Initialize(kTabList, this, &style, m_pTexManager);
    m_listTabs.SetTextObject(m_pText);
    m_listTabs.SetFontSizes(kTabCaptionSize, kTabCaptionSize, kTabCaptionSize);
    m_listTabs.SetTextOffsets(kTabMargin, 0, 0);
    // Positions are centres counted from the screen's centre: on an 800 wide screen (110 - 800) /
    // 2 = -345, which puts the list's left edge on the screen's.
    m_listTabs.SetPos(static_cast<float>(kTabWidth - GetScreenW()) / 2, -40, 0, FALSE);
    for (int i = 0; i < 4; ++i) {
        // The item id is the page index, and it must stay so: HandleControlMSG passes the notified
        // value straight to ShowSubpage.
        m_listTabs.AddItem(new CListItemGL(GetResString(kFirstTabText + i, -1), nullptr, nullptr, 0), i);
        CImageGL& icon = m_imgTabIcons[i][0];
        CImageGL& selected = m_imgTabIcons[i][1];
        icon.Initialize(kTabIcons[i][0], nullptr, tex(kTabIcons[i][0]));
        selected.Initialize(kTabIcons[i][1], nullptr, tex(kTabIcons[i][1]));
        icon.SetUniformScale(kTabIconScale);
        selected.SetUniformScale(kTabIconScale);
        // The list gets pointers to icons that are members of this panel, so they must stay in
        // place while the list uses them.
        m_listTabs.SetItemIconsById(i, &icon, &selected, kTabIconInset, 0);
    }
    // Two empty rows bring four tabs of 60 to the list's full height of 360. Their id -1 is no
    // page, and ShowSubpage ignores it.
    m_listTabs.AddItem(new CListItemGL(nullptr, nullptr, nullptr, 0), -1);
    m_listTabs.AddItem(new CListItemGL(nullptr, nullptr, nullptr, 0), -1);
    m_listTabs.SetNotify(NotifyProc, this);
    m_listTabs.EnableNotify(TRUE);
}

// A plain function for the toolkit; the panel comes back through the context given to SetNotify.
void CPanelVehicleInfoWrapper::NotifyProc(int idControl, int code, int wPara, LPARAM lpPara, void* pContext) {
    static_cast<CPanelVehicleInfoWrapper*>(pContext)->HandleControlMSG(idControl, code, wPara, lpPara);
}

// Null for an index outside 0 to 3 and also for a page that could not be allocated.
CPanelGL* CPanelVehicleInfoWrapper::CurrentSubpage() const {
    CPanelGL* pages[] = {m_pDrive, m_pAC, m_pBody, m_pRadar};
    return m_iSubpage >= 0 && m_iSubpage < 4 ? pages[m_iSubpage] : nullptr;
}

// ---- The box ----

void CPanelVehicleInfoWrapper::Connect(int nMode) {
    NKDbgPrintfW(u"----CPanelVehicleInfoWrapper:: begin to Connect:%d\r\n", nMode);
    // TRUE lets this request pass before the box was heard; it is what should make the box speak
    // first.
    SendToBox(CCanBoxOutgoing::DrivingRequest(), TRUE);
}

// Runs its work once, at the first sign of the box. The poll timer starts here, so there is no
// polling before that.
void CPanelVehicleInfoWrapper::MarkConnected() {
    if (m_bConnected)
        return;
    m_bConnected = TRUE;
    NKDbgPrintfW(u"### CPanelVehicleInfoWrapper:: Connect: SUCCEED!!!  ###\r\n");
    PostMessage(m_hWnd, WM_MSG_CANBUS_PRESENT, 1, 0);
    SetTimer(m_hWnd, kPollTimer, kPollMs, nullptr);
}

// Answers go straight to the MCU, beside the queue.
void CPanelVehicleInfoWrapper::Answer(BYTE a) {
    if (!m_pCommander)
        return;
    const std::vector<BYTE> frame = CCanBoxOutgoing::Answer(a);
    m_pCommander->Write(frame.data(), static_cast<DWORD>(frame.size()));
}

void CPanelVehicleInfoWrapper::OnCanBusData(const BYTE* pData, int nLen) {
    if (!pData || nLen <= 0)
        return;
    // One read can carry several items, handled in the order they came.
    for (const CanBoxItem& item : CCanBoxWalker::Walk(pData, static_cast<size_t>(nLen))) {
        switch (item.kind) {
        case CanBoxItem::Kind::Ack:
            if (m_hCanBusAckEvent) {
                // The data goes in before the event is set, so a woken waiter finds it there.
                SetEventData(m_hCanBusAckEvent, CCanBoxOutgoing::kAccepted);
                SetEvent(m_hCanBusAckEvent);
            }
            MarkConnected();
            break;
        case CanBoxItem::Kind::Message:
            MarkConnected();
            // Answered before it is handled, because Handle may wait in SendMessage and the box
            // would wait with it.
            Answer(CCanBoxOutgoing::kAccepted);
            // The key hold is told first, so a held key that ends here is let go before the new
            // message takes effect. A message of another kind can end a hold too.
            if (CCanBoxMessage::KindOf(item) == CCanBoxMessage::Kind::Key)
                ReleaseBoxKey(m_keyHold.OnKey(item.data[0], item.data[1], GetTickCount()));
            else
                ReleaseBoxKey(m_keyHold.OnOtherMessage());
            Handle(item);
            break;
        case CanBoxItem::Kind::BadCheck:
            // A damaged item still proves that the box is there. It gets the bad check answer and
            // goes no further, so no page sees its bytes.
            MarkConnected();
            Answer(CCanBoxOutgoing::kBadCheck);
            m_keyHold.OnBadCheck();
            break;
        // Counts as a sign of the box but gets no answer.
        case CanBoxItem::Kind::Truncated:
            MarkConnected();
            break;
        }
        // Gives up the rest of the time slice between items, so a long read does not hold back
        // other ready threads of the same priority.
        Sleep(0);
    }
}

// A box key whose hold the box no longer vouches for is let go as its own release would.
void CPanelVehicleInfoWrapper::ReleaseBoxKey(std::optional<BYTE> code) {
    // The 0 stands where Handle passes the key message's second byte.
    if (code)
        SendMessage(m_hWnd, WM_MSG_TOUCH_CONTROL, *code, 0);
}

void CPanelVehicleInfoWrapper::Handle(const CanBoxItem& item) {
    const BYTE* d = item.data;
    switch (CCanBoxMessage::KindOf(item)) {
    case CCanBoxMessage::Kind::Key:
        // SendMessage returns after the window has dealt with the key, so keys keep their order
        // with the items that follow.
        SendMessage(m_hWnd, WM_MSG_TOUCH_CONTROL, d[0], d[1]);
        break;
    case CCanBoxMessage::Kind::Climate:
        if (m_pAC) {
            m_pAC->SetClimateFlags(d[0]);
            m_pAC->SetFan(d[1]);
            m_pAC->SetLeftTemperature(d[2]);
            m_pAC->SetRightTemperature(d[3]);
            m_pAC->SetSeatLevels(d[4]);
        }
        break;
    case CCanBoxMessage::Kind::RearRadar:
    case CCanBoxMessage::Kind::FrontRadar:
        ApplyRadar(item);
        break;
    case CCanBoxMessage::Kind::Gear:
        NKDbgPrintfW(u"--OnInfoCommon: 0x%x\r\n", d[0]);
        // Bit 0 wins over bit 1: 1 and 3 both give R, 2 gives P, and with neither bit set the gear
        // is D.
        CCarplayAdapter::GetInstance()->SetPASCDGear((d[0] & 1) ? 'R' : (d[0] & 2) ? 'P' : 'D');
        break;
    case CCanBoxMessage::Kind::ParkingAssist:
        NKDbgPrintfW(u"----OnInfoParkingAssi: bRadarOn :%d, bAssiOn:%d\r\n", d[0] & 1, (d[0] >> 1) & 1);
        break;
    case CCanBoxMessage::Kind::Body:
        ApplyBody(d[1]);
        break;
    case CCanBoxMessage::Kind::Driving:
        ApplyDriving(item);
        break;
    case CCanBoxMessage::Kind::Warnings:
        if (m_pDrive) {
            // Set or cleared with each such message: 0x80 lights the fuel warning alone, 0xC0
            // both, 0 neither.
            m_pDrive->SetFuelWarning((d[1] & 0x80) != 0);
            m_pDrive->SetBatteryWarning((d[1] & 0x40) != 0);
        }
        break;
    case CCanBoxMessage::Kind::Ignored:
        break;
    }
}

void CPanelVehicleInfoWrapper::ApplyRadar(const CanBoxItem& item) {
    // Type 0x23 fills levels 0 to 3, the other radar type 4 to 7, with four bytes each.
    const int first = item.type == 0x23 ? 0 : 4;
    if (m_pRadar)
        for (int i = 0; i < 4; ++i)
            m_pRadar->SetLevel(first + i, item.data[i]);
    // Independent of the radar page, so waiters on the event hear of the reading even if the page
    // could not be allocated.
    if (m_hVehicleInfoEvent) {
        SetEventData(m_hVehicleInfoEvent, CCanBoxMessage::RadarEventData(item));
        SetEvent(m_hVehicleInfoEvent);
    }
}

BOOL CPanelVehicleInfoWrapper::IsDriverRight() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // Without a configuration the driver counts as sitting on the left.
    return config && config->GetData().dwDriveType != 0;
}

// Bits 0..3 are the driver's front, the passenger's front, the driver's rear and the passenger's rear
// door; the driver sits on the left unless the drive type says right.
void CPanelVehicleInfoWrapper::ApplyBody(BYTE bits) {
    NKDbgPrintfW(u"door[0x%x].\r\n", bits & 0x1F);
    if (m_pDrive) {
        m_pDrive->ShowIndicator(1, (bits & 0x80) != 0);
        m_pDrive->ShowIndicator(2, (bits & 0x40) != 0);
        // This bit works the other way round from the two above: the indicator shows while it is
        // clear.
        m_pDrive->ShowIndicator(3, (bits & 0x20) == 0);
    }
    if (!m_pBody)
        return;
    m_pBody->ShowBoot((bits & 0x10) != 0);
    const bool right = IsDriverRight();
    // Turns driver and passenger into left and right. Bits 0x09 open doors 0 and 3 with the driver
    // on the left, and doors 1 and 2 with the driver on the right.
    const int doorOfBit[4] = {right ? 1 : 0, right ? 0 : 1, right ? 3 : 2, right ? 2 : 3};
    // The four doors are set from each message, so a cleared bit closes its door.
    for (int bit = 0; bit < 4; ++bit)
        m_pBody->SetDoor(doorOfBit[bit], (bits >> bit) & 1);
}

// The adapter gets the speed as it came, including a jump that the Drive page drops. For it 3600,
// which is 36 km/h, becomes 10 m/s.
void CPanelVehicleInfoWrapper::ApplyDriving(const CanBoxItem& item) {
    const CanBoxDrivingData v = CCanBoxMessage::DrivingOf(item);
    if (m_pDrive) {
        m_pDrive->SetEngineSpeed(v.iEngineSpeed);
        m_pDrive->SetSpeed(v.iSpeed);
        m_pDrive->SetBatteryVoltage(v.iBatteryVoltage);
        m_pDrive->SetOdometer(v.iOdometer);
        m_pDrive->SetFuel(v.iFuel);
    }
    if (m_pAC)
        m_pAC->SetOutsideTemperature(v.iOutsideTemp);
    // Hundredths of km/h to m/s.
    CCarplayAdapter::GetInstance()->AddPASCDSpeed(v.iSpeed / 360.0);
}

// The newest message of each type replaces an unsent one; nothing but the connect request goes out
// before the box was heard.
void CPanelVehicleInfoWrapper::SendToBox(const std::vector<BYTE>& message, BOOL bBeforeHeard) {
    if (!m_bConnected && !bBeforeHeard)
        return;
    // Made at the first message that may go out, and given its link once, at that moment.
    if (!m_pSender) {
        m_pSender = new (std::nothrow) CCanBusSender();
        if (!m_pSender)
            return;
        m_pSender->SetLink(m_pCommander);
    }
    // The first byte is the message's type and serves as the queue key, so a message must not be
    // empty. Cancelling comes before pushing, or the new message would be cancelled with the old
    // one.
    m_pSender->CancelType(message[0]);
    m_pSender->Push(message[0], message.data(), static_cast<DWORD>(message.size()), 0);
}

BOOL CPanelVehicleInfoWrapper::IsStartupFinished() const {
    CGUI_Quillon* gui = m_pTexManager ? m_pTexManager->GetOwner() : nullptr;
    // Counts as unfinished while the owner cannot be reached, which holds the polling back.
    return gui && gui->IsInitDone();
}

void CPanelVehicleInfoWrapper::OnTimerProc(UINT_PTR, void*) {
    // Comes before the checks below, so a held key can run out during startup, speech or a phone
    // call as well.
    ReleaseBoxKey(m_keyHold.OnTick(GetTickCount()));
    if (!IsStartupFinished() || m_bSpeechActive || m_iPhoneCallState != 0)
        return;
    // The first tick that gets this far asks at once and starts the count afresh. After that every
    // second counted tick asks, provided the power state is 1; ticks stopped above are not
    // counted.
    if (!m_bFirstPoll) {
        m_bFirstPoll = TRUE;
        m_dwTick = 0;
        SendToBox(CCanBoxOutgoing::DrivingRequest());
        return;
    }
    if (++m_dwTick % 2 == 0 && GetPowerState() == 1)
        SendToBox(CCanBoxOutgoing::DrivingRequest());
}

void CPanelVehicleInfoWrapper::SendSourceInfo(BYTE code, BYTE info) {
    // Before the box was heard nothing is recorded either, so the same details still go out when
    // they are offered again later. SendRadioInfo, SendMediaInfo and SendVolumeInfo keep to the
    // same rule.
    if (!m_bConnected || (g_sent.source[0] == code && g_sent.source[1] == info))
        return;
    g_sent.source[0] = code;
    g_sent.source[1] = info;
    SendToBox(CCanBoxOutgoing::SourceInfo(code, info));
}

void CPanelVehicleInfoWrapper::SendRadioInfo(int band, WORD frequency, int preset, WPARAM bForce) {
    // Split into bytes for the comparison: frequency 10100 is 0x2774 and is kept as 0x74, 0x27.
    const BYTE now[4] = {static_cast<BYTE>(band), LOBYTE(frequency), HIBYTE(frequency),
                         static_cast<BYTE>(preset)};
    if (!m_bConnected)
        return;
    // Force sends unchanged details again, but does not get round the check for the box above.
    if (!bForce && std::equal(now, now + 4, g_sent.radio))
        return;
    std::copy(now, now + 4, g_sent.radio);
    SendToBox(CCanBoxOutgoing::RadioInfo(now[0], frequency, now[3]));
}

void CPanelVehicleInfoWrapper::SendMediaInfo(WPARAM first, LPARAM second) {
    const DWORD a = static_cast<DWORD>(first), b = static_cast<DWORD>(second);
    if (!m_bConnected || (g_sent.media[0] == a && g_sent.media[1] == b))
        return;
    g_sent.media[0] = a;
    g_sent.media[1] = b;
    SendToBox(CCanBoxOutgoing::MediaInfo(a, b));
}

void CPanelVehicleInfoWrapper::SendVolumeInfo(WPARAM volume, LPARAM bMute) {
    // The encoded byte is compared, not volume and mute, so a change that leaves the byte the same
    // is not sent.
    const BYTE byte = CCanBoxOutgoing::VolumeByte(static_cast<DWORD>(volume), bMute != 0);
    if (!m_bConnected || g_sent.volume == byte)
        return;
    g_sent.volume = byte;
    SendToBox(CCanBoxOutgoing::VolumeInfo(byte));
}

void CPanelVehicleInfoWrapper::OnVehicleSpeed(int kmh) {
    // Stands in for the box until it is heard, then gives way to its readings. The page takes
    // hundredths, so 60 becomes 6000.
    if (!m_bConnected && m_pDrive)
        m_pDrive->SetSpeed(kmh * 100);
}

void CPanelVehicleInfoWrapper::OnReverseModeChange(BOOL bReverse) {
    CPanelGL::OnReverseModeChange(bReverse);
    // Without the box reverse is all that is known of the gear, so anything else is reported as D.
    // Once the box is heard, its gear messages take over.
    if (!m_bConnected)
        CCarplayAdapter::GetInstance()->SetPASCDGear(bReverse ? 'R' : 'D');
}

// ---- The screen ----

void CPanelVehicleInfoWrapper::ShowSubpage(int index) {
    if (index < 0 || index > 3)
        return;
    CPanelGL* old = CurrentSubpage();
    m_iSubpage = index;
    // Keeps the marked tab in step when the page is chosen by the entry parameter and not by a
    // tap.
    m_listTabs.SelectItem(index, 0, FALSE);
    // The pages change over here while the panel is active. Otherwise the new page is entered by
    // this panel's own OnEnterPanel.
    if (old != CurrentSubpage() && IsActive()) {
        old->OnQuitPanel(0, 0, nullptr);
        CurrentSubpage()->OnEnterPanel(0, 0, nullptr);
    }
    // Asks for fresh values even when the page was already showing; the Body and Radar pages have
    // no request here. Without the box SendToBox drops it.
    if (index == 0)
        SendToBox(CCanBoxOutgoing::DrivingRequest());
    else if (index == 1)
        SendToBox(CCanBoxOutgoing::ClimateRequest());
}

void CPanelVehicleInfoWrapper::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    if (idAnimation) {
        // Sets the starting point of the fade, from which the next call goes up to full.
        SetAlpha(0.1f, FALSE);
        SetAlpha(1.0f, TRUE);
    }
    // Zero keeps the page shown last. 0x10002 means quick mode 1 and page 2.
    if (iParam) {
        NKDbgPrintfW(u"CPanelVehicleInfoWrapper::OnEnterPanel: m_bQuickMode %d, m_idCurSubpage: %d\r\n",
                     static_cast<DWORD>(iParam) >> kQuickModeShift, iParam & 0xFFFF);
        ShowSubpage(iParam & 0xFFFF);
    }
    // The page rides on this panel's own entry; handed the zoom target it would move to the tile's
    // place and stay there, off its seat beside the tabs.
    if (CPanelGL* page = CurrentSubpage())
        page->OnEnterPanel(iParam, 0, nullptr);
}

// The page keeps its index when it quits, so the next entry without a parameter brings it back.
void CPanelVehicleInfoWrapper::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    SetAlpha(0.0f, TRUE);
    if (CPanelGL* page = CurrentSubpage())
        page->OnQuitPanel(iParam, idAnimation, pZoomTarget);
}

void CPanelVehicleInfoWrapper::HandleControlMSG(int idControl, int code, int wPara, LPARAM) {
    if (idControl == kHomeButton && code == 1) {
        SwitchPage(1, -1, 1);
        PlaySoundEffect(0);
    } else if (idControl == kTabList &&
               (code == NOTIFY_CLICK || code == NOTIFY_RESELECT || code == NOTIFY_ACCESSORY)) {
        // A tab's icon lies in its row's accessory area, which takes most of a row this narrow.
        ShowSubpage(wPara);
        PlaySoundEffect(0);
    }
}

// The page gets the touch whether or not the panel's own controls took it, and the result speaks
// for the panel alone. OnTouchUp and OnTouchMove do the same, so a page sees a touch from start to
// end.
BOOL CPanelVehicleInfoWrapper::OnTouchDown(const TouchPoint* pt) {
    BOOL handled = CPanelGL::OnTouchDown(pt);
    if (CPanelGL* page = CurrentSubpage())
        page->OnTouchDown(pt);
    return handled;
}

BOOL CPanelVehicleInfoWrapper::OnTouchUp(const TouchPoint* pt) {
    BOOL handled = CPanelGL::OnTouchUp(pt);
    if (CPanelGL* page = CurrentSubpage())
        page->OnTouchUp(pt);
    return handled;
}

BOOL CPanelVehicleInfoWrapper::OnTouchMove(const TouchPoint* pt) {
    BOOL handled = CPanelGL::OnTouchMove(pt);
    if (CPanelGL* page = CurrentSubpage())
        page->OnTouchMove(pt);
    return handled;
}

void CPanelVehicleInfoWrapper::Render() {
    // A refused start returns without EndRender, as the two belong together.
    if (!BeginRender())
        return;
    const float w = static_cast<float>(GetScreenW() - 4), h = static_cast<float>(GetScreenH() - 4);
    // Drawn first, as the button, the tabs and the page lie over it.
    DrawNinePatchTexture(CTexManagerGL::TextureOf(m_pTexManager, kBackground), 0, 0, w, h, 2, nullptr, TRUE,
                         GL_MODULATE, TRUE);
    m_btnHome.Render();
    m_listTabs.Render();
    if (CPanelGL* page = CurrentSubpage())
        page->Render();
    EndRender();
}
