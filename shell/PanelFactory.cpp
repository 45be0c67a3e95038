/*
 * Builds the panels of one class on request and hands them to the controller. Build takes the
 * class from the id, lets a registered override go first and otherwise calls the class's entry in
 * a table of member functions. A builder creates its panels, has the controller initialise them,
 * gives them the shared bars and the current state, and adds them to the controller's panel list.
 * Classes with several screens also get a wrapper that is told of its children. Setters a panel
 * needs during its initialisation have to run before InitPanel, which is why some builders do not
 * use Make.
 */
#include "PanelFactory.h"

#include <map>
#include <new>

#include "bluetooth/PanelBluetoothA2dp.h"
#include "bluetooth/PanelBluetoothCall.h"
#include "bluetooth/PanelBluetoothMain.h"
#include "bluetooth/PanelBluetoothWrapper.h"
#include "factory/PanelSetMAC.h"
#include "factory/PanelTouch.h"
#include "factory/PanelUpdate.h"
#include "factory/PanelUpdateARM.h"
#include "GUI_Quillon.h"
#include "home/PanelApp.h"
#include "home/PanelDevConnectMgr.h"
#include "home/PanelExplorer.h"
#include "home/PanelGuidanceVoice.h"
#include "home/PanelHome.h"
#include "home/PanelIdle.h"
#include "home/PanelKeyboard.h"
#include "home/PanelMessageBox.h"
#include "home/PanelNaviUpdate.h"
#include "home/PanelPowerState.h"
#include "media/PanelImageLibrary.h"
#include "media/PanelImageMain.h"
#include "media/PanelImageWrapper.h"
#include "media/PanelMediaDevice.h"
#include "media/PanelMediaLibrary.h"
#include "media/PanelMediaMain.h"
#include "media/PanelMediaWrapper.h"
#include "PanelClasses.h"
#include "projection/PanelAndroidAuto.h"
#include "projection/PanelCarPlay.h"
#include "projection/PanelEasyConnected.h"
#include "projection/PaneliPodLibrary.h"
#include "projection/PaneliPodMain.h"
#include "projection/PaneliPodWrapper.h"
#include "projection/PanelMHL.h"
#include "projection/PanelVantrell.h"
#include "projection/PanelWebLink.h"
#include "radio/PanelRadioList.h"
#include "radio/PanelRadioMain.h"
#include "radio/PanelRadioWrapper.h"
#include "settings/PanelSettingWrapper.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/PanelVehicleInfoWrapper.h"

namespace {

// The launchers' construction values: the navigation's picture while it runs, and the icon flag.
constexpr int kLauncherBackground = 10001;
constexpr int kLauncherIcon = 151;

// A function-local static is created at its first use, so an override can be registered even while
// other static objects are still being constructed.
std::map<DWORD, CPanelFactory::Creator>& Overrides() {
    static std::map<DWORD, CPanelFactory::Creator> overrides;
    return overrides;
}

} // namespace

// Indexed by panel class. An empty entry is a class without panels, or one whose panels come later
// (the comment names them).
const CPanelFactory::Builder CPanelFactory::s_builders[] = {
    nullptr,                            // 0
    &CPanelFactory::BuildHome,          // 1 UI_CLASS_HOME
    &CPanelFactory::BuildMedia,         // 2 UI_CLASS_MEDIA
    &CPanelFactory::BuildRadio,         // 3 UI_CLASS_RADIO
    &CPanelFactory::BuildBluetooth,     // 4 UI_CLASS_BT
    nullptr,                            // 5 UI_CLASS_TV: an audio source only
    nullptr,                            // 6 UI_CLASS_DVD: an audio source only
    &CPanelFactory::BuildApp,           // 7 UI_CLASS_APP
    &CPanelFactory::BuildMHL,           // 8 UI_CLASS_MHL
    &CPanelFactory::BuildVehicle,       // 9 UI_CLASS_VEHICLE
    &CPanelFactory::BuildSetting,       // 10 UI_CLASS_SETTING
    &CPanelFactory::BuildVantrell,      // 11 UI_CLASS_VANTRELL
    nullptr,                            // 12 UI_CLASS_AUX: an audio source only
    &CPanelFactory::BuildiPod,          // 13 UI_CLASS_IPOD
    &CPanelFactory::BuildCarPlay,       // 14 UI_CLASS_CARPLAY
    &CPanelFactory::BuildNone,          // 15
    &CPanelFactory::BuildIdle,          // 16 UI_CLASS_IDLE
    &CPanelFactory::BuildImage,         // 17 UI_CLASS_IMAGE
    &CPanelFactory::BuildEasyConnected, // 18 UI_CLASS_EASYCONNECTED
    &CPanelFactory::BuildUpdateARM,     // 19 UI_CLASS_UPDATE_ARM
    nullptr,                            // 20
    nullptr,                            // 21 UI_CLASS_DAB: an audio source only
    &CPanelFactory::BuildWebLink,       // 22 UI_CLASS_WEBLINK
    &CPanelFactory::BuildAndroidAuto,   // 23 UI_CLASS_ANDROIDAUTO
    &CPanelFactory::BuildGuidance,      // 24 UI_CLASS_GUIDANCE_VOICE
    &CPanelFactory::BuildNaviUpdate,    // 25 UI_CLASS_NAVI_UPDATE
    nullptr,                            // 26
    nullptr,                            // 27
    &CPanelFactory::BuildMessageBox,    // 28 UI_CLASS_MESSAGE_BOX
    &CPanelFactory::BuildExplorer,      // 29 UI_CLASS_EXPLORER
    &CPanelFactory::BuildKeyboard,      // 30 UI_CLASS_KEYBOARD
    nullptr,                            // 31
    &CPanelFactory::BuildDevConnect,    // 32 UI_CLASS_DEV_CONNECT
    &CPanelFactory::BuildPowerState,    // 33 UI_CLASS_POWER_STATE
    &CPanelFactory::BuildUpdateMCU,     // 34 UI_CLASS_UPDATE_MCU
    nullptr,                            // 35
    &CPanelFactory::BuildTouch,         // 36 UI_CLASS_TOUCH
    nullptr,                            // 37
    &CPanelFactory::BuildSetMAC,        // 38 UI_CLASS_SET_MAC
};
// Answers 1 when the class's builder or override succeeded. It does not look for panels already
// listed, so a caller that wants one set of panels has to check before asking.
BOOL CPanelFactory::Build(CGUI_Quillon* pGUI, PanelId id) {
    // The table needs one entry for each number from 0 to 38, 39 in all; a new last class without
    // its entry stops the build here instead of reading past the end.
    static_assert(std::size(s_builders) == UI_CLASS_LAST + 1);
    // The low half of the id plays no part in choosing the builder: 0x20001 and 0x2ffff both give
    // class 2.
    DWORD idClass = GET_PANEL_CLASS_ID(id);
    // This test comes before the overrides, so an override registered for class 0 or for one above
    // 38 is never reached.
    if (idClass == 0 || idClass > UI_CLASS_LAST)
        return 0;
    CPanelFactory factory(pGUI);
    // Looking here before the table lets an override replace a builder and also serve a class
    // whose table entry is null.
    auto found = Overrides().find(idClass);
    if (found != Overrides().end())
        return factory.BuildOverride(found->second, id);
    Builder builder = s_builders[idClass];
    // A null entry answers 0, unlike BuildNone, which answers 1 without making a panel.
    return builder ? (factory.*builder)(id) : 0;
}

// An empty creator removes the override, and the table entry applies again from the next Build on.
// Panels already built are not touched.
void CPanelFactory::OverrideClass(DWORD idClass, Creator creator) {
    if (creator)
        Overrides()[idClass] = std::move(creator);
    else
        Overrides().erase(idClass);
}

// Creates and initialises a panel but neither wires nor lists it, so that a builder can put its
// own setters in between. The arguments go to the constructor by value. When the allocation fails
// InitPanel is skipped and the caller gets null, which it must test.
template <typename T, typename... Args> T* CPanelFactory::Make(PanelId id, Args... args) {
    T* panel = new (std::nothrow) T(args...);
    if (panel)
        m_pGUI->InitPanel(panel, id);
    return panel;
}

// Passes on what the bits of wiring name and leaves the rest of the panel alone. A builder may
// therefore call it several times with different bits to fix the order against its own setters.
void CPanelFactory::Wire(CPanelGL* pPanel, unsigned wiring) const {
    if (wiring & kStatusBar)
        pPanel->SetStatusBar(m_pGUI->m_pStatusBar);
    if (wiring & kCommander)
        pPanel->SetCommander(m_pGUI->m_pCommander);
    // The present brake state is delivered as if it had just changed, on or off, so a panel built
    // later starts from the right value.
    if (wiring & kParkingBrake)
        pPanel->OnParkingBrakeChange(m_pGUI->m_bParkingBrake);
    // Unlike the brake, speech is reported only while it is on; a panel hears nothing here when it
    // is off.
    if ((wiring & kSpeechStart) && m_pGUI->m_bSpeechOn)
        pPanel->OnSpeechStart();
}

void CPanelFactory::List(CPanelGL* pPanel, PanelId id) const {
    m_pGUI->m_listPanel.Add(pPanel, static_cast<int>(id));
}

// For panels with no setters of their own: initialise, wire, then list. A wiring of 0 skips the
// shared parts.
template <typename T> T* CPanelFactory::MakeListed(PanelId id, unsigned wiring) {
    T* panel = Make<T>(id);
    if (panel) {
        Wire(panel, wiring);
        List(panel, id);
    }
    return panel;
}

template <typename T> BOOL CPanelFactory::BuildOne(PanelId id, unsigned wiring) {
    return MakeListed<T>(id, wiring) != nullptr;
}

// An override's panel is initialised and listed under the id that was asked for, but gets no Wire
// call. A creator whose panel needs the status bar, the commander or the brake state has to supply
// them itself.
BOOL CPanelFactory::BuildOverride(const Creator& creator, PanelId id) {
    CPanelGL* panel = creator(id);
    if (!panel)
        return 0;
    m_pGUI->InitPanel(panel, id);
    List(panel, id);
    return 1;
}

// The id asked for is ignored; any id of this class builds the principal panel, 0x1ffff.
BOOL CPanelFactory::BuildHome(PanelId) {
    return BuildOne<CPanelHome>(PRINCIPAL_PANEL_ID(UI_CLASS_HOME), kStatusBar);
}

// Any media id builds the whole group of three screens and their wrapper. The screens come first
// because SetChildPanels takes their pointers, in the order main, library, device.
BOOL CPanelFactory::BuildMedia(PanelId) {
    auto* main = MakeListed<CPanelMediaMain>(0x20000, kStatusBar | kCommander);
    if (!main)
        return 0;
    auto* library = MakeListed<CPanelMediaLibrary>(0x20001, 0);
    if (!library)
        return 0;
    auto* device = MakeListed<CPanelMediaDevice>(0x20002, 0);
    if (!device)
        return 0;
    auto* wrapper = Make<CPanelMediaWrapper>(0x2ffff);
    if (!wrapper)
        return 0;
    m_pGUI->m_pMediaWrapper = wrapper;
    wrapper->SetChildPanels(main, library, device);
    Wire(wrapper, kStatusBar | kCommander | kParkingBrake);
    wrapper->SetVolumeSmartBar(m_pGUI->m_pSmartBarVolume);
    wrapper->SetLinkedPanel(m_pGUI->m_pSmartBarMedia);
    // The slot number goes along with the value of that same slot, so the two numbers in a call
    // must be changed together.
    wrapper->AttachGuiObject(11, m_pGUI->m_dwAvailableSRC[11]);
    wrapper->AttachGuiObject(6, m_pGUI->m_dwAvailableSRC[6]);
    List(wrapper, 0x2ffff);
    // A CarPlay session that began before this wrapper existed is reported to it now, since it
    // could not have received the start.
    if (m_pGUI->m_bCarPlaySession)
        wrapper->OnCarPlayMsg(1, 1);
    return 1;
}

// Both screens must exist before SetPanels, which takes main first although the list is built
// first. The wrapper itself gets the commander but no status bar.
BOOL CPanelFactory::BuildRadio(PanelId) {
    auto* list = MakeListed<CPanelRadioList>(0x30001, kStatusBar | kCommander);
    if (!list)
        return 0;
    auto* main = MakeListed<CPanelRadioMain>(0x30000, kStatusBar | kCommander);
    if (!main)
        return 0;
    auto* wrapper = Make<CPanelRadioWrapper>(0x3ffff);
    if (!wrapper)
        return 0;
    wrapper->SetPanels(main, list);
    Wire(wrapper, kCommander);
    wrapper->SetMediaSmartBar(m_pGUI->m_pSmartBarMedia);
    List(wrapper, 0x3ffff);
    return 1;
}

// The controller panel is built first, so that its screens exist under it, and listed last.
BOOL CPanelFactory::BuildBluetooth(PanelId) {
    // Plain new instead of Make, because Make would run InitPanel before the CarPlay state below
    // could be set.
    auto* wrapper = new (std::nothrow) CPanelBluetoothWrapper();
    if (!wrapper)
        return 0;
    // Told before InitPanel, so the wrapper already knows of a running session while it is
    // initialised; the media wrapper hears of it after listing.
    if (m_pGUI->m_bCarPlaySession)
        wrapper->OnCarPlayMsg(1, 1);
    m_pGUI->InitPanel(wrapper, 0x4ffff);
    m_pGUI->m_pBluetoothWrapper = wrapper;
    Wire(wrapper, kStatusBar | kCommander);
    wrapper->SetPhoneSmartBar(m_pGUI->m_pSmartBarPhone);
    auto* main = MakeListed<CPanelBluetoothMain>(0x40000, kStatusBar | kCommander);
    if (!main)
        return 0;
    // Not MakeListed, so that the phone bar is in place before the call screen is listed.
    auto* call = Make<CPanelBluetoothCall>(0x40001);
    if (!call)
        return 0;
    Wire(call, kStatusBar | kCommander);
    call->SetPhoneSmartBar(m_pGUI->m_pSmartBarPhone);
    List(call, 0x40001);
    auto* a2dp = MakeListed<CPanelBluetoothA2dp>(0x40002, kStatusBar | kCommander);
    if (!a2dp)
        return 0;
    // The wrapper gets its three screens in one call once all of them have been built.
    wrapper->SetPanels(main, call, a2dp);
    wrapper->SetMediaSmartBar(m_pGUI->m_pSmartBarMedia);
    List(wrapper, 0x4ffff);
    return 1;
}

BOOL CPanelFactory::BuildApp(PanelId) {
    auto* app = Make<CPanelApp>(0x70000, kLauncherBackground, kLauncherIcon);
    if (!app)
        return 0;
    Wire(app, kStatusBar);
    app->SetDropSmartBar(m_pGUI->m_pSmartBarDrop);
    app->SetMediaSmartBar(m_pGUI->m_pSmartBarMedia);
    Wire(app, kCommander);
    // Without a configuration the panel is still built and named, just with no program path set.
    if (m_pGUI->m_pAppConfig)
        app->SetProgramPath(m_pGUI->m_pAppConfig->GetData().strNaviPath.GetBuffer());
    // A call already in progress is reported to the new panel, which did not exist when the call
    // began.
    if (m_pGUI->m_bPhoneCallActive)
        app->OnPhoneCallState(m_pGUI->m_bPhoneCallActive, 0);
    app->SetProgramName(u"Navigation");
    List(app, 0x70000);
    if (m_pGUI->m_bCarPlaySession)
        app->OnCarPlayStatus(1, 1);
    return 1;
}

// The panel takes the id that was asked for instead of a fixed one, so 0x80000 and 0x80001 would
// be listed as two panels.
BOOL CPanelFactory::BuildMHL(PanelId id) {
    auto* mhl = Make<CPanelMHL>(id);
    if (!mhl)
        return 0;
    Wire(mhl, kStatusBar | kCommander | kParkingBrake);
    mhl->SetOwnerPanel(m_pGUI->m_pVideoWindow);
    // Kept apart from the first Wire because OnSpeechStart is an event and not a setter: the owner
    // window must be set before the panel receives it.
    Wire(mhl, kSpeechStart);
    List(mhl, id);
    return 1;
}

BOOL CPanelFactory::BuildVehicle(PanelId) {
    auto* vehicle = Make<CPanelVehicleInfoWrapper>(0x9ffff);
    if (!vehicle)
        return 0;
    Wire(vehicle, kStatusBar | kCommander);
    // Called after the bars are wired and before the panel is listed, so it is connected by the
    // time it enters the list.
    vehicle->Connect(1);
    List(vehicle, 0x9ffff);
    return 1;
}

// Its pages read the LED and the settings while they are built.
BOOL CPanelFactory::BuildSetting(PanelId) {
    // Make would initialise the panel at once; plain new leaves room for the two setters that must
    // come before InitPanel.
    auto* setting = new (std::nothrow) CPanelSettingWrapper();
    if (!setting)
        return 0;
    setting->SetLED(m_pGUI->m_pLED);
    setting->SetAppConfig(m_pGUI->m_pAppConfig);
    m_pGUI->InitPanel(setting, 0xaffff);
    Wire(setting, kStatusBar | kCommander);
    setting->SetAudioCodec(m_pGUI->m_pAudioCodec);
    List(setting, 0xaffff);
    return 1;
}

BOOL CPanelFactory::BuildiPod(PanelId) {
    auto* library = MakeListed<CPaneliPodLibrary>(0xd0001, 0);
    if (!library)
        return 0;
    auto* main = Make<CPaneliPodMain>(0xd0000);
    if (!main)
        return 0;
    Wire(main, kStatusBar);
    main->SetMediaSmartBar(m_pGUI->m_pSmartBarMedia);
    // Wired on its own so that the media bar is set before OnParkingBrakeChange is called; one
    // Wire with both bits would reverse that.
    Wire(main, kParkingBrake);
    List(main, 0xd0000);
    auto* wrapper = Make<CPaneliPodWrapper>(0xdffff);
    if (!wrapper)
        return 0;
    m_pGUI->m_piPodWrapper = wrapper;
    wrapper->SetChildPanels(main, library);
    // The wrapper gets the present values of five slots, where the media wrapper gets 11 and 6
    // alone. It has no Wire call, so it receives neither status bar nor commander from here.
    for (int index : {11, 6, 9, 8, 14})
        wrapper->AttachGuiObject(index, m_pGUI->m_dwAvailableSRC[index]);
    List(wrapper, 0xdffff);
    return 1;
}

// Listed under the id asked for. The speech event comes last, after both smart bars are set, so
// its handler can rely on them.
BOOL CPanelFactory::BuildCarPlay(PanelId id) {
    auto* carplay = Make<CPanelCarPlay>(id);
    if (!carplay)
        return 0;
    Wire(carplay, kStatusBar | kCommander | kParkingBrake);
    carplay->SetVolumeSmartBar(m_pGUI->m_pSmartBarVolume);
    carplay->SetMediaSmartBar(m_pGUI->m_pSmartBarMedia);
    Wire(carplay, kSpeechStart);
    List(carplay, id);
    return 1;
}

// Reports success with nothing listed, so a caller must not take the answer 1 for this class as
// proof that a panel can be found.
BOOL CPanelFactory::BuildNone(PanelId) {
    return 1;
}

BOOL CPanelFactory::BuildImage(PanelId) {
    auto* library = MakeListed<CPanelImageLibrary>(0x110001, 0);
    if (!library)
        return 0;
    auto* main = MakeListed<CPanelImageMain>(0x110000, kStatusBar | kParkingBrake);
    if (!main)
        return 0;
    auto* wrapper = Make<CPanelImageWrapper>(0x11ffff);
    if (!wrapper)
        return 0;
    wrapper->SetChildPanels(main, library);
    // Three slots here, without the 11 and 6 that the iPod wrapper also gets.
    for (int index : {9, 8, 14})
        wrapper->AttachGuiObject(index, m_pGUI->m_dwAvailableSRC[index]);
    List(wrapper, 0x11ffff);
    return 1;
}

// In the fixed ids the high half must match the table index: 0x130000 is class 0x13, 19, with
// panel number 0.
BOOL CPanelFactory::BuildUpdateARM(PanelId) {
    return BuildOne<CPanelUpdateARM>(0x130000, kCommander);
}

BOOL CPanelFactory::BuildTouch(PanelId) {
    return BuildOne<CPanelTouch>(0x240000, kStatusBar | kCommander);
}

BOOL CPanelFactory::BuildSetMAC(PanelId) {
    // The id comes from the panel's own class, so it must stay within class 38, or the panel would
    // be listed under a class that does not build it.
    return BuildOne<CPanelSetMAC>(CPanelSetMAC::kPanelId, kCommander);
}

BOOL CPanelFactory::BuildAndroidAuto(PanelId id) {
    auto* aa = Make<CPanelAndroidAuto>(id);
    if (!aa)
        return 0;
    Wire(aa, kStatusBar | kCommander | kParkingBrake);
    aa->SetNightMode(m_pGUI->m_bNightMode);
    Wire(aa, kSpeechStart);
    // The cast is not checked at run time, so whatever is listed under 0x4ffff must be a
    // CPanelBluetoothWrapper, and so must the panel of an override for the Bluetooth class.
    aa->SetBluetoothWrapper(static_cast<CPanelBluetoothWrapper*>(m_pGUI->FindPanel(0x4ffff)));
    List(aa, id);
    return 1;
}

BOOL CPanelFactory::BuildVantrell(PanelId) {
    // The fixed id is the principal one of class 11: 0xb in the high half and 0xffff in the low
    // half.
    return BuildOne<CPanelVantrell>(0xbffff, kStatusBar | kCommander);
}

BOOL CPanelFactory::BuildEasyConnected(PanelId id) {
    return BuildOne<CPanelEasyConnected>(id, kStatusBar | kCommander);
}

BOOL CPanelFactory::BuildWebLink(PanelId id) {
    return BuildOne<CPanelWebLink>(id, kStatusBar | kCommander);
}

BOOL CPanelFactory::BuildNaviUpdate(PanelId) {
    // This constructor takes the icon value alone, without the background that the application
    // panel also gets.
    auto* update = Make<CPanelNaviUpdate>(0x190000, kLauncherIcon);
    if (!update)
        return 0;
    Wire(update, kStatusBar | kCommander);
    // As in BuildApp, a missing configuration leaves the path unset but does not stop the panel
    // from being built.
    if (m_pGUI->m_pAppConfig)
        update->SetProgramPath(m_pGUI->m_pAppConfig->GetData().strNaviUpdatePath.GetBuffer());
    update->SetProgramName(u"NaviUpdate");
    List(update, 0x190000);
    return 1;
}

BOOL CPanelFactory::BuildDevConnect(PanelId) {
    return BuildOne<CPanelDevConnectMgr>(0x200000, 0);
}

BOOL CPanelFactory::BuildIdle(PanelId) {
    return BuildOne<CPanelIdle>(0x100000, kStatusBar);
}

BOOL CPanelFactory::BuildGuidance(PanelId) {
    return BuildOne<CPanelGuidanceVoice>(kGuidanceVoicePanelId, kStatusBar);
}

BOOL CPanelFactory::BuildMessageBox(PanelId) {
    return BuildOne<CPanelMessageBox>(0x1c0000, kStatusBar);
}

BOOL CPanelFactory::BuildExplorer(PanelId) {
    return BuildOne<CPanelExplorer>(0x1d0000, kStatusBar);
}

// The id is class 0x1e, 30. Unlike the message box and the explorer, the keyboard gets no status
// bar.
BOOL CPanelFactory::BuildKeyboard(PanelId) {
    return BuildOne<CPanelKeyboard>(0x1e0000, 0);
}

BOOL CPanelFactory::BuildPowerState(PanelId) {
    return BuildOne<CPanelPowerState>(0x210000, 0);
}

// Gets the commander but no status bar; 0x220000 equals kMCUUpdatePanelId, and the two must stay
// equal for code that addresses the panel by that name.
BOOL CPanelFactory::BuildUpdateMCU(PanelId) {
    return BuildOne<CPanelUpdate>(0x220000, kCommander);
}
