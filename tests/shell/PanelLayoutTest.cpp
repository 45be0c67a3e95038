// Every panel the factory makes, drawn at 800 × 480 with the default skin and wallpaper, in each of its
// pages and in three states (no data, typical data, the longest texts the data allow), each frame held
// to the layout rules of LayoutCheck. A panel class added to the factory is walked without a change
// here; its pages and data states are added to PagesOf.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bluetooth/PanelBluetoothA2dp.h"
#include "bluetooth/PanelBluetoothCall.h"
#include "bluetooth/PanelBluetoothMain.h"
#include "BtRecordTexts.h"
#include "gui/ImageGL.h"
#include "gui/TexManagerGL.h"
#include "LayoutCheck.h"
#include "LayoutProbe.h"
#include "media/PanelMediaMain.h"
#include "RenderControllerFixture.h"
#include "settings/PanelSettingBluetooth.h"
#include "settings/PanelSettingWrapper.h"
#include "shell/PanelClasses.h"
#include "shell/PanelFactory.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/PanelVehicleAC.h"
#include "vehicle/PanelVehicleBody.h"
#include "vehicle/PanelVehicleDrive.h"
#include "vehicle/PanelVehicleInfoWrapper.h"
#include "vehicle/PanelVehicleRadar.h"
#include "vehicle/PanelVehicleSubpage.h"
#include "vehicle/ParkingRadarGL.h"

namespace {

// Overlaps the design means, each with its reason.
const std::vector<AllowedOverlap> kAllowed = {
    {"tab 3", "image 341", "image 341",
     "the radar's sectors fan out side by side: their turned bars' boxes share corners"},
    {"page 4", "CButtonGL#0", "CButtonGL#0",
     "the dial page's number field stands on its frame's top edge, as the phone screen places it"},
    {"page 4", "CButtonGL#0", "CButtonGL#531", "the call key stands on the dial frame's bottom edge"},
    {"page 4", "CButtonGL#0", "CButtonGL#534", "the delete key stands on the dial frame's top right corner"},
    {"audio", "image 200", "image 201", "the now-playing screen's record stands half out of its sleeve"},
    {"audio", "image 200", "image 138", "the record behind the sleeve also lies behind the album picture"},
    {"CPanelRadioMain", "CButtonGL#0", "image 1312",
     "the tuning scale's ticks slide under its fixed pointer"},
};

// Faults seen and not mended yet: each must still show (a mend takes its entry out).
const std::vector<AllowedOverlap> kNotMended = {};

// The longest name the records hold: 31 characters and the terminator.
constexpr const char16_t* kLongName = u"Maximiliane Wolfgang-Oberhausen";

// The data states in which every panel is drawn. PagesOf passes the state to a Fill function,
// which sets the panel's data, and then returns the pages to show; Walk enters the panel and
// checks a frame of each page. The panels are the same objects in all three states, so kEmpty has
// to be walked first, before anything has been filled in.
enum class State { kEmpty, kData, kLongest };
// Indexed by the value of State, so the two lists must keep the same order.
const char* const kStateNames[] = {"no data", "data", "longest texts"};

using Page = std::pair<std::string, std::function<void()>>;

// With no data the setters are not called at all, so the panel is drawn as it was built. The other
// two states call the same setters, and the later one overwrites the values of the earlier.
void FillVehicle(CPanelVehicleInfoWrapper* w, State s) {
    if (s == State::kEmpty)
        return;
    const bool longest = s == State::kLongest;
    CPanelVehicleDrive* drive = w->Drive();
    drive->SetSpeed(longest ? 22000 : 8000);
    drive->SetEngineSpeed(longest ? 8000 : 3000);
    drive->SetBatteryVoltage(longest ? 1599 : 1250);
    drive->SetOdometer(longest ? 999999 : 12345);
    drive->SetFuel(longest ? 100 : 40);
    drive->SetFuelWarning(longest);
    drive->SetBatteryWarning(longest);
    // Indicators count from 1, unlike the doors and radar sectors below, which count from 0.
    for (int i = 1; i <= 3; ++i)
        drive->ShowIndicator(i, TRUE);
    CPanelVehicleAC* ac = w->AC();
    ac->SetLeftTemperature(longest ? 17 : 9);
    ac->SetRightTemperature(longest ? 17 : 10);
    // The longest value is negative, so the minus sign takes up room beside the three digits.
    ac->SetOutsideTemperature(longest ? -405 : 215);
    ac->SetClimateFlags(longest ? 0xFF : 0xC0);
    ac->SetFan(longest ? 0xFF : 0xE3);
    ac->SetSeatLevels(longest ? 0xB3 : 0x12);
    // Typical data open one door and leave three closed, so both door positions are drawn in one
    // frame; the longest state opens all four.
    CPanelVehicleBody* body = w->Body();
    for (int door = 0; door < 4; ++door)
        body->SetDoor(door, longest || door == 0);
    body->ShowBoot(TRUE);
    // Typical data give each sector its own level, 1 to 8, so one frame shows eight different
    // levels.
    for (int sector = 0; sector < 8; ++sector)
        w->Radar()->SetLevel(sector, longest ? 10 : 1 + sector);
}

// The record starts zeroed, so fields not set here are 0 or empty. The device counts as connected
// for both calls and music.
BtDeviceRecord Device(const char16_t* name, const char16_t* address) {
    BtDeviceRecord d{};
    CopyField(d.szID, u"0");
    CopyField(d.szName, name);
    CopyField(d.szAddress, address);
    d.bHfpConnected = 1;
    d.bA2dpConnected = 1;
    return d;
}

void FillPhone(CPanelBluetoothMain* main, State s) {
    if (s == State::kEmpty)
        return;
    const char16_t* name = s == State::kLongest ? kLongName : u"Ann";
    main->OnHfpConnected(TRUE);
    main->AddPairedDevice(Device(name, u"AB:CD:EF:12:34:56"));
    PhonebookContact contact;
    CopyField(contact.szName, name);
    // A single blank number is enough for a contact, and the count is set to match the vector.
    contact.numbers.push_back(PhonebookNumber{});
    contact.numberCount = 1;
    main->AddContact(contact);
    // Reported after the contact has been added, with the number of contacts given.
    main->OnPhonebookLoaded(1);
    BtCallLogEntry entry{};
    entry.callType = 1;
    CopyField(entry.szName, name);
    CopyField(entry.szNumber, s == State::kLongest ? u"0030123456789012345" : u"3012345678");
    CopyField(entry.szDate, u"2026-12-28");
    CopyField(entry.szTime, u"23:59:59");
    main->AddCallLogEntry(entry);
    main->SetDialString(s == State::kLongest ? u"+0030123456789012345" : u"5551234");
}

// The longest state has a second call, so the panel must find room for two names and two numbers
// at once. The count is set before the records are handed over.
void FillCall(CPanelBluetoothCall* call, State s) {
    if (s == State::kEmpty)
        return;
    const bool longest = s == State::kLongest;
    call->SetCallCount(longest ? 2 : 1);
    call->UpdateCallInfo(CallRecord(0, 0, longest ? kLongName : u"Ann", u"0030123456789012345"));
    if (longest)
        call->UpdateCallInfo(CallRecord(1, 4, kLongName, u"0030123456789012345"));
    call->SetAudioTransferMode(1);
    call->SetMicMute(longest);
}

void FillMusic(CPanelBluetoothA2dp* music, State s) {
    // Sent in the empty state too, unlike the other Fill functions, which leave an empty panel
    // untouched: here "no data" means a player told that it is disconnected.
    music->SetA2dpConnected(s != State::kEmpty);
    if (s == State::kEmpty)
        return;
    const bool longest = s == State::kLongest;
    BtMediaInfo info{};
    // The records hold 29 characters and the terminator.
    CopyField(info.szTitle, longest ? kLongName : u"Morning Light");
    // The long name has 31 characters, two more than this field holds, so the field ends up full.
    CopyField(info.szArtist, longest ? kLongName : u"The Velmoras");
    CopyField(info.szAlbum, longest ? kLongName : u"Open Road");
    music->SetMediaInfo(info);
    music->SetPlayState(2);
    music->SetElapsedTime(longest ? 35999 : 50);
    music->SetRemainingTime(longest ? 35999 : 150);
    music->SetProgress(128);
}

// The now-playing screen's audio layout, its video layout loading and, driving, with its warning.
std::vector<Page> NowPlayingPages(CPanelMediaMain* main, State s) {
    // Titles, times and modes are set once, when the pages are listed; the functions returned
    // below run later, as each page is shown.
    if (s != State::kEmpty) {
        const bool longest = s == State::kLongest;
        main->SetMediaType(longest ? 9 : 8);
        main->SetStatusState(CPanelMediaMain::STATUS_READY);
        main->SetTitle(longest ? kLongName : u"Morning Light");
        main->SetArtist(longest ? kLongName : u"The Velmoras");
        main->SetAlbum(longest ? kLongName : u"Open Road");
        main->SetElapsedTime(longest ? 35999 : 50);
        main->SetRemainingTime(longest ? 35999 : 150);
        main->SetSeekValue(128);
        main->SetPlayState(TRUE);
        main->SetPlayMode(2);
    }
    // Panel and state are captured by value, because the pages run after this function has
    // returned.
    auto track = [main, s] { main->SetTrackText(s == State::kLongest ? u"10000/10000" : u"3/12"); };
    return {{"audio",
             [main, track] {
                 // The layout is chosen first and the track text is given after it.
                 main->SetVideoMode(FALSE);
                 track();
             }},
            {"video loading",
             [main] {
                 main->SetVideoMode(TRUE);
                 main->SetStatusState(CPanelMediaMain::STATUS_LOADING);
             }},
            {"video driving", [main] {
                 // Builds on the page before it: the video layout is still on, so this one just
                 // ends the loading state and puts up the warning. The pages have to be shown in
                 // the order listed.
                 main->SetStatusState(CPanelMediaMain::STATUS_READY);
                 main->SetDrivingWarning(TRUE);
             }}};
}

void FillSettings(CPanelSettingWrapper* settings, State s) {
    CPanelSettingBluetooth& page = settings->GetBluetoothPage();
    // The first notification is sent in every state, with 0 for no data and 1 otherwise; the texts
    // follow only when there are data.
    page.OnBluetoothNotify(1, s == State::kEmpty ? 0 : 1);
    if (s == State::kEmpty)
        return;
    page.OnBluetoothNotify(2, 1 | 4);
    // The text travels as a pointer in the LPARAM. These are string literals, so the pointers stay
    // valid for as long as the page may use them.
    page.OnBluetoothNotify(3, reinterpret_cast<LPARAM>(s == State::kLongest ? kLongName : u"WrenBT 2.4.1"));
    // The keyboard holds a device name to 14 characters.
    page.OnBluetoothNotify(4,
                           reinterpret_cast<LPARAM>(s == State::kLongest ? u"WWWWWWWWWWWWWW" : u"Velmora"));
}

// The pages of a panel to draw in state s, each with what brings it up; a panel without pages of its
// own is drawn as it enters.
std::vector<Page> PagesOf(CPanelGL* panel, State s) {
    // The concrete class is found by dynamic_cast, and the first match decides. Data are filled in
    // at once, while each page's function is kept for Walk to call once the panel has been
    // entered. A new panel class with pages of its own needs a branch here; without one it is
    // drawn once, as it enters.
    if (auto* w = dynamic_cast<CPanelVehicleInfoWrapper*>(panel)) {
        FillVehicle(w, s);
        std::vector<Page> pages;
        // The index is captured by value, since the function runs after the loop has ended.
        for (int i = 0; i < 4; ++i)
            pages.emplace_back("tab " + std::to_string(i), [w, i] { w->ShowSubpage(i); });
        return pages;
    }
    if (auto* main = dynamic_cast<CPanelBluetoothMain*>(panel)) {
        FillPhone(main, s);
        std::vector<Page> pages;
        for (int p : {CPanelBluetoothMain::kPageDevices, CPanelBluetoothMain::kPageHistory,
                      CPanelBluetoothMain::kPageContacts, CPanelBluetoothMain::kPageDial})
            pages.emplace_back("page " + std::to_string(p), [main, p] { main->SelectPage(p); });
        return pages;
    }
    if (auto* call = dynamic_cast<CPanelBluetoothCall*>(panel)) {
        FillCall(call, s);
        // The first page has nothing to do, because Walk has just entered the panel; the second
        // opens the keypad on top of it.
        return {{"call", [] {}}, {"keypad", [call] { call->ShowKeypad(TRUE); }}};
    }
    if (auto* main = dynamic_cast<CPanelMediaMain*>(panel))
        return NowPlayingPages(main, s);
    if (auto* settings = dynamic_cast<CPanelSettingWrapper*>(panel)) {
        FillSettings(settings, s);
        std::vector<Page> pages;
        // These pages are reached by entering the panel again with the page number as parameter.
        for (int p : {CPanelSettingWrapper::kPageBluetooth, CPanelSettingWrapper::kPagePassword})
            pages.emplace_back("page " + std::to_string(p),
                               [settings, p] { settings->OnEnterPanel(p, 0, nullptr); });
        return pages;
    }
    // No return here: the music panel gets its data and then falls through to the single unnamed
    // page.
    if (auto* music = dynamic_cast<CPanelBluetoothA2dp*>(panel))
        FillMusic(music, s);
    return {{"", [] {}}};
}

class PanelLayout : public RenderControllerFixture {
protected:
    void BeforeStart() override { InstallDefaultLook(VELMORA_WALLPAPER); }
    // The pages panels ask for while they are walked are not taken here.
    void TearDown() override {
        // Requests still in the queue hold heap memory that nobody else will free, so they are
        // taken out before the base fixture ends.
        DropSwitchRequests();
        RenderControllerFixture::TearDown();
    }
    // Taking a request out of the queue makes this function its owner. The loop runs until none is
    // left, as a walk can leave several.
    void DropSwitchRequests() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_MSG_SWITCH_PAGE, WM_MSG_SWITCH_PAGE, PM_REMOVE))
            delete reinterpret_cast<SwitchPageRequest*>(msg.lParam);
    }
    void BuildEveryClass() {
        // Goes by class number rather than by a list of panels, which is how a new class gets
        // walked without a change here. A class with no panels adds nothing, and the result of
        // Build is not looked at.
        for (DWORD idClass = 1; idClass <= UI_CLASS_LAST; ++idClass) {
            // The controller may already hold panels of a class; building that class again would
            // list its panels twice.
            bool built = false;
            for (const CNodeList::Node* n = gui->GetPanelList().GetHead(); n && !built; n = n->pNext)
                built = GET_PANEL_CLASS_ID(n->iKey) == idClass;
            if (!built)
                CPanelFactory::Build(gui, PRINCIPAL_PANEL_ID(idClass));
        }
    }
    // A copy of the ids, so that the walk does not depend on the list's nodes while it switches
    // pages.
    std::vector<PanelId> PanelIds() const {
        std::vector<PanelId> ids;
        for (const CNodeList::Node* n = gui->GetPanelList().GetHead(); n; n = n->pNext)
            ids.push_back(static_cast<PanelId>(n->iKey));
        return ids;
    }
    // The status bar's phone and clock as the state has them.
    void SetChrome(State s) {
        const bool twelve = s == State::kLongest;
        // The time mode is set in the configuration and again on the status bar below, so both
        // agree.
        gui->GetAppConfig()->GetData().idTimeMode = twelve ? 1 : 0;
        if (twelve) {
            // The widest clock whatever the hour the test runs at: two-digit hours in 12-hour time.
            SYSTEMTIME wide{};
            // The date is read first and kept; only hour and minute are replaced, which gives the
            // two-digit hour 11.
            GetLocalTime(&wide);
            wide.wHour = 11, wide.wMinute = 54;
            SetLocalTime(&wide);
        }
        gui->GetStatusBar()->SetTimeMode(twelve ? 1 : 0);
        const int level = s == State::kLongest ? 5 : 3;
        gui->GetStatusBar()->SetBTStatus(s == State::kEmpty ? 0 : 2, level, level, 1);
    }
    // The faults of the frame drawn now, each line led by what was shown.
    void CheckFrame(const std::string& what) {
        // Forty frames pass unwatched so that the movement started by an enter or a page change
        // has time to end. The probe is made after them and sees just the one frame that follows.
        Frames(40);
        LayoutProbe probe;
        Frames(1);
        // The description goes to the check as well, because an allowed overlap can be tied to a
        // page: "page 4" excuses the dial page and no other.
        for (const std::string& fault : LayoutCheck(800, 480, kAllowed).Faults(probe.Drawn(), what))
            faults.push_back(what + ": " + fault);
        ++frames;
    }
    void Walk(PanelId id, State s) {
        CPanelGL* panel = gui->FindPanel(id);
        // Large enough for "0x", eight digits and the terminator, 11 characters in all.
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(id));
        const std::string name =
            std::string(hex) + " " + LayoutProbe::NameOf(panel) + ", " + kStateNames[static_cast<int>(s)];
        // Data are filled in before the switch, so the panel already has them when it enters. The
        // page functions run after it, as they act on the current panel.
        std::vector<Page> pages = PagesOf(panel, s);
        // A panel that cannot be entered is passed over without a fault; the frame count in the
        // test guards against too many of these.
        if (!gui->OnPanelChange(id, 0, 0, nullptr, 0))
            return;
        for (auto& [page, show] : pages) {
            show();
            CheckFrame(page.empty() ? name : name + ", " + page);
        }
        // Dropped after each panel so that no request it made can switch the page under the next
        // one.
        DropSwitchRequests();
    }

    std::vector<std::string> faults;
    int frames = 0;
};

// An entry matches when all three of its texts occur somewhere in the fault line, in any order.
// The place can be matched because CheckFrame puts the description in front of the fault.
bool Matches(const std::string& fault, const AllowedOverlap& entry) {
    for (const char* part : {entry.where, entry.first, entry.second})
        if (fault.find(part) == std::string::npos)
            return false;
    return true;
}

// Puts every entry on an indented line of its own; an empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += "\n  " + line;
    return out;
}

} // namespace

TEST_F(PanelLayout, EveryPanelFitsTheScreenInEachPageAndState) {
    BuildEveryClass();
    const std::vector<PanelId> ids = PanelIds();
    // Guards against a walk that passes because there was hardly anything to draw.
    ASSERT_GT(ids.size(), 20u);
    // No data first, longest texts last: the Fill functions do not clear what an earlier state has
    // set.
    for (State s : {State::kEmpty, State::kData, State::kLongest}) {
        SetChrome(s);
        for (PanelId id : ids)
            Walk(id, s);
    }
    // If every panel entered, there would be at least three frames for each. Half of that is asked
    // for: 24 panels need more than 36 frames.
    EXPECT_GT(frames, 3 * static_cast<int>(ids.size()) / 2);
    std::vector<std::string> unexpected;
    std::vector<bool> seen(kNotMended.size());
    // Sorts faults into known and unexpected. The inner loop does not stop at the first match, so
    // one fault can confirm several entries.
    for (const std::string& fault : faults) {
        bool known = false;
        for (size_t i = 0; i < kNotMended.size(); ++i)
            if (Matches(fault, kNotMended[i]))
                known = seen[i] = true;
        if (!known)
            unexpected.push_back(fault);
    }
    EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " faults in " << frames
                                    << " frames:" << Lines(unexpected);
    // The list is held to both sides: a fault missing from it fails above, and an entry that no
    // longer shows fails here. With an empty list every fault is unexpected.
    for (size_t i = 0; i < kNotMended.size(); ++i)
        EXPECT_TRUE(seen[i]) << "mended, take it off the list: " << kNotMended[i].reason;
}

namespace {

// Two keys with faces and captions, placed by each case.
class CLayoutFixturePanel : public CPanelGL {
public:
    CButtonGL keys[2];

    void Place(CTexManagerGL* pTex, CTextGL* pText, const float (&pos)[2][2], const char16_t* caption) {
        // The keys get the ids 700 and 701, by which the expected faults name them. The first
        // always reads "OK"; the case's caption goes to the second.
        for (int i = 0; i < 2; ++i) {
            CButtonGL& key = keys[i];
            key.Initialize(700 + i, this, CTexManagerGL::TextureOf(pTex, 9002));
            key.SetTextObject(pText);
            key.SetSizeWH(200, 72, FALSE);
            key.SetCaptionAlign(5);
            key.SetCaption(i ? caption : u"OK");
            key.SetPos(pos[i][0], pos[i][1], 0, FALSE);
        }
    }
    void Render() override {
        // EndRender is reached only when BeginRender has agreed to draw, which keeps the two
        // paired.
        if (!BeginRender())
            return;
        for (CButtonGL& key : keys)
            key.Render();
        EndRender();
    }
    BOOL OnTouchDown(const TouchPoint*) override { return FALSE; }
    BOOL OnTouchUp(const TouchPoint*) override { return FALSE; }
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }
};

} // namespace

TEST_F(PanelLayout, TheCheckFindsAKeyOffTheScreenOverAnotherOrWithACaptionTooWide) {
    // The check is itself checked on two keys of 200 by 72, with positions counted from the middle
    // of the screen. At 350 just 50 are left up to the edge at 400, less than half a key. At -150
    // and -50 the keys are 100 apart sideways and 20 in height, so they overlap; at -150 and 150 a
    // gap of 100 stays between them.
    struct Case {
        const char* name;
        float pos[2][2];
        const char16_t* caption;
        const char* fault; // empty: none
    };
    const Case cases[] = {
        {"side by side", {{-150, 0}, {150, 0}}, u"Cancel", ""},
        {"moved off the screen", {{-150, 0}, {350, 0}}, u"Cancel", "off the screen: CButtonGL#701"},
        {"over each other", {{-150, 0}, {-50, 20}}, u"Cancel", "over each other: CButtonGL#700"},
        {"caption too wide",
         {{-150, 0}, {150, 0}},
         u"Cancel the download of every contact",
         "caption wider than its control"},
    };
    for (const Case& c : cases) {
        CLayoutFixturePanel fixture;
        fixture.Initialize(0x20000, nullptr, gui->GetTexManager(), gui->GetText(), g_hUIWnd, g_hInstance,
                           nullptr, nullptr, SW_SHOW);
        fixture.Place(gui->GetTexManager(), gui->GetText(), c.pos, c.caption);
        // Makes the local panel the one that is drawn. The controller then holds a pointer to an
        // object that lives only until the end of this round.
        gui->SetCurPanelForTest(&fixture);
        Frames(2);
        std::vector<std::string> found;
        {
            LayoutProbe probe;
            Frames(1);
            // No overlap is excused here, so the list of allowed ones cannot hide what a case is
            // meant to show.
            found = LayoutCheck(800, 480, {}).Faults(probe.Drawn(), c.name);
        }
        // The fixture's own panel is put back before the local one is destroyed, also on the way
        // to the early continue below.
        gui->SetCurPanelForTest(&panel);
        if (!*c.fault) {
            EXPECT_TRUE(found.empty()) << c.name << ":" << Lines(found);
            continue;
        }
        // One line with the expected text is enough; the same frame may report other faults beside
        // it.
        bool named = false;
        for (const std::string& line : found)
            named = named || line.find(c.fault) != std::string::npos;
        EXPECT_TRUE(named) << c.name << ":" << Lines(found);
    }
}

// Opened from the home tile the vehicle screen zooms out of the tile; its Drive page stands where a
// tab switch puts it, beside the tabs, and with all doors closed the Body page's doors lie along the
// car (taller than wide) and stand out from it when open.
TEST_F(PanelLayout, TheDrivePageOpensInPlaceFromTheTileAndClosedDoorsLieAlongTheCar) {
    // Stands in for the home tile. It is handed to the switch as the zoom's origin, so it is
    // declared at the top and outlives the frames drawn below.
    CImageGL tile;
    tile.Initialize(0, nullptr, CTexManagerGL::TextureOf(gui->GetTexManager(), 9002));
    tile.SetPos(331, -161, 0, FALSE);
    // Kind 7 is the pair 31 and 33, the one PageSwitchTest uses for its zooms.
    ASSERT_TRUE(gui->OnPanelChange(0x9ffff, 0, 7, &tile, 1));
    Frames(60);
    auto* vehicle = dynamic_cast<CPanelVehicleInfoWrapper*>(gui->FindPanel(0x9ffff));
    ASSERT_NE(vehicle, nullptr);
    TransformGL tf;
    vehicle->Drive()->GetTransform(tf);
    // The page's own offset must be back in place after the zoom has run, the same value a tab
    // switch gives it.
    EXPECT_FLOAT_EQ(tf.fTranslateX, CPanelVehicleSubpage::kOffsetX);

    vehicle->ShowSubpage(2);
    // Closed first, then open, on the same panel, so the second round also covers the doors'
    // movement.
    for (bool open : {false, true}) {
        for (int door = 0; door < 4; ++door)
            vehicle->Body()->SetDoor(door, open);
        Frames(20);
        LayoutProbe probe;
        Frames(1);
        int doors = 0;
        for (const DrawnObject& d : probe.Drawn()) {
            if (d.name.find("image 343") == std::string::npos)
                continue;
            ++doors;
            // The shape is judged by the box on the screen with a factor of two. A box 20 wide and
            // 60 high passes as closed, since 60 is more than 40, and fails as open for the same
            // reason.
            const LONG w = d.box.right - d.box.left, h = d.box.bottom - d.box.top;
            if (open)
                EXPECT_GT(w * 2, h) << "an open door stands out: " << d.name;
            else
                EXPECT_GT(h, 2 * w) << "a closed door lies along the car: " << d.name;
        }
        // Without this count the loop would pass even if no drawn object bore the doors' image
        // name.
        EXPECT_EQ(doors, 4);
    }
}
