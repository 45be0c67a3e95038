// The subsystems' panels with the operations the shell forwards to recorded.
#pragma once

#include "bluetooth/PanelBluetoothWrapper.h"
#include "ControllerFixture.h"
#include "factory/PanelUpdate.h"
#include "home/PanelExplorer.h"
#include "home/PanelKeyboard.h"
#include "home/PanelMessageBox.h"
#include "media/PanelImageWrapper.h"
#include "media/PanelMediaWrapper.h"
#include "projection/PanelAndroidAuto.h"
#include "projection/PanelCarPlay.h"
#include "projection/PaneliPodWrapper.h"
#include "projection/PanelMHL.h"
#include "radio/PanelRadioWrapper.h"
#include "settings/PanelSettingWrapper.h"
#include "vehicle/PanelVehicleInfoWrapper.h"

// Overrides a panel method so that it logs the call and does nothing else; the real panel's work
// is not run. The line holds the id in hex, the method name and both arguments as int:
// SetPasswordMode(1, 0) on panel 0xaffff gives "affff SetPasswordMode 1 0". Since the name is
// stringized, renaming a method also changes the text that tests compare. The casts keep the
// arguments in step with %d where WPARAM and LPARAM are 64 bits wide, at the price of the upper
// half.
#define RECORD_PANEL_OP(name)                                                                                \
    void name(WPARAM w, LPARAM l) override {                                                                 \
        Record("%x " #name " %d %d", GetID(), int(w), int(l));                                               \
    }
// For methods with one argument. The type has to match the base method's parameter exactly, or
// `override` stops the build; the logged value is cut to int whatever the type.
#define RECORD_PANEL_OP1(name, type)                                                                         \
    void name(type v) override {                                                                             \
        Record("%x " #name " %d", GetID(), int(v));                                                          \
    }
// For methods without arguments, where the id and name are the whole line, so repeated calls can
// be told apart only by counting lines.
#define RECORD_PANEL_OP0(name)                                                                               \
    void name() override {                                                                                   \
        Record("%x " #name, GetID());                                                                        \
    }

// Replaces just the operations listed here; the other methods keep the behaviour they inherit
// through Recording.
class RecSetting : public Recording<CPanelSettingWrapper> {
public:
    RECORD_PANEL_OP1(OnRearColorSignalChange, int)
    RECORD_PANEL_OP(OnBackgroundChanged)
    RECORD_PANEL_OP1(OnCameraTypeChange, int)
    RECORD_PANEL_OP1(UpdateBluetoothPowerSwitch, int)
    RECORD_PANEL_OP(OnBluetoothNotify)
    void OnShowPasswordBox(const MessageBoxRequest* p) override {
        // Logs idReturn alone, which is enough to tell requests apart. The pointer is read without
        // a check, so callers must pass a real request.
        Record("%x OnShowPasswordBox %d", GetID(), p->idReturn);
    }
    RECORD_PANEL_OP(SetPasswordMode)
    RECORD_PANEL_OP(OnDabServiceStartReady)
    RECORD_PANEL_OP0(OnMACChanged)
    RECORD_PANEL_OP0(UpdateLedSettings)
    RECORD_PANEL_OP0(UpdateBrightness)
};

// Written out by hand where the signatures don't fit the macros, such as a buffer with its length
// or the four values of SendRadioInfo.
class RecVehicle : public Recording<CPanelVehicleInfoWrapper> {
public:
    void OnCanBusData(const BYTE* data, int len) override {
        // Logs the first byte and the length, not the whole buffer: bytes 5, 6, 7 on panel 0x9ffff
        // give "9ffff OnCanBusData 5 3". The first byte is read whatever len says, so the buffer
        // needs at least one.
        Record("%x OnCanBusData %d %d", GetID(), data[0], len);
    }
    void SendSourceInfo(BYTE a, BYTE b) override { Record("%x SendSourceInfo %d %d", GetID(), a, b); }
    void SendRadioInfo(int band, WORD freq, int preset, WPARAM w) override {
        Record("%x SendRadioInfo %d %d %d %d", GetID(), band, freq, preset, int(w));
    }
    RECORD_PANEL_OP(SendMediaInfo)
    RECORD_PANEL_OP(SendVolumeInfo)
    void OnTimerProc(UINT_PTR id, void*) override { Record("%x OnTimerProc %d", GetID(), int(id)); }
};

// Commands are answered with a fixed 1 and events end at the log, so no Bluetooth handling of the
// real panel runs through these two methods.
class RecBluetooth : public Recording<CPanelBluetoothWrapper> {
public:
    LRESULT OnBluetoothCommand(WPARAM w, LPARAM l) override {
        Record("%x OnBluetoothCommand %d %d", GetID(), int(w), int(l));
        return 1;
    }

protected:
    // Adapter events are logged under the word "event" rather than the method name, so look for
    // "event" and the id when matching lines.
    void DispatchEvent(const BtAdapterEvent& e) override { Record("%x event %d", GetID(), int(e.id)); }
};

class RecMedia : public Recording<CPanelMediaWrapper> {
public:
    LRESULT OnMediaPlayerCommand(WPARAM w, LPARAM l) override {
        Record("%x OnMediaPlayerCommand %d %d", GetID(), int(w), int(l));
        // A fixed result, which lets a test see whether the caller passes the panel's answer back.
        return 1;
    }
};

class RecImage : public Recording<CPanelImageWrapper> {
public:
    LRESULT OnImagePlayerCommand(WPARAM w, LPARAM l) override {
        Record("%x OnImagePlayerCommand %d %d", GetID(), int(w), int(l));
        return 1;
    }
};

// OnRadioCommand returns a value and so can't use RECORD_PANEL_OP, which makes void methods; the
// notifications below can.
class RecRadio : public Recording<CPanelRadioWrapper> {
public:
    LRESULT OnRadioCommand(WPARAM w, LPARAM l) override {
        Record("%x OnRadioCommand %d %d", GetID(), int(w), int(l));
        return 1;
    }
    RECORD_PANEL_OP1(OnRadioPageSwitch, int)
    RECORD_PANEL_OP0(UpdateRadioPlayInfo)
    RECORD_PANEL_OP1(OnRadioMonitorTA, int)
};

// The two entry points differ in their result: OniPodCommand answers 1, while OniPodMsg returns
// nothing and fits the macro.
class RecIPod : public Recording<CPaneliPodWrapper> {
public:
    LRESULT OniPodCommand(WPARAM w, LPARAM l) override {
        Record("%x OniPodCommand %d %d", GetID(), int(w), int(l));
        return 1;
    }
    RECORD_PANEL_OP(OniPodMsg)
};

class RecAndroidAuto : public Recording<CPanelAndroidAuto> {
public:
    RECORD_PANEL_OP(OnNativeNaviMsg)
    RECORD_PANEL_OP1(SetAutoStart, BOOL)
};

class RecMHL : public Recording<CPanelMHL> {
public:
    // Takes a single WPARAM, so the one-argument macro is used and the value is logged as int.
    RECORD_PANEL_OP1(OnMHLNotify, WPARAM)
};

class RecCarPlay : public Recording<CPanelCarPlay> {
public:
    RECORD_PANEL_OP0(AutoQuitSiri)
    RECORD_PANEL_OP0(OnAutoSourceTimer)
    RECORD_PANEL_OP0(AutoSwitchNativeUI)
};

class RecUpdate : public Recording<CPanelUpdate> {
public:
    RECORD_PANEL_OP1(OnMCUUpdateAck, BYTE)
};

class RecMessageBox : public Recording<CPanelMessageBox> {
public:
    // No box is opened, since the base Show isn't called; the request shows up only as its
    // idReturn in the log.
    void Show(const MessageBoxRequest* p) override { Record("%x Show %d", GetID(), p->idReturn); }
    RECORD_PANEL_OP0(Close)
};

class RecExplorer : public Recording<CPanelExplorer> {
public:
    void SetBrowseRequest(const ExplorerRequest* p) override {
        // Like the message box, keeps nothing of the request beyond the logged idReturn, so the
        // request need not outlive the call.
        Record("%x SetBrowseRequest %d", GetID(), p->idReturn);
    }
};

class RecKeyboard : public Recording<CPanelKeyboard> {
public:
    void SetNotification(const KeyboardRequest* p) override {
        Record("%x SetNotification %d", GetID(), p->idReturn);
    }
};

// Every class the UI window's messages reach, built from recorders.
inline void UseRecordingSubsystemPanels() {
    // Call this before the panels are created, because an override decides what the factory builds
    // and can't change a panel that already exists. The makers ignore the id they are given; the
    // one in the log comes from GetID() at the time of the call. A recorder added above has no
    // effect until its class number is listed here too.
    CPanelFactory::OverrideClass(2, [](PanelId) { return new RecMedia(); });
    CPanelFactory::OverrideClass(3, [](PanelId) { return new RecRadio(); });
    CPanelFactory::OverrideClass(4, [](PanelId) { return new RecBluetooth(); });
    CPanelFactory::OverrideClass(8, [](PanelId) { return new RecMHL(); });
    CPanelFactory::OverrideClass(9, [](PanelId) { return new RecVehicle(); });
    CPanelFactory::OverrideClass(10, [](PanelId) { return new RecSetting(); });
    CPanelFactory::OverrideClass(13, [](PanelId) { return new RecIPod(); });
    CPanelFactory::OverrideClass(14, [](PanelId) { return new RecCarPlay(); });
    CPanelFactory::OverrideClass(17, [](PanelId) { return new RecImage(); });
    CPanelFactory::OverrideClass(23, [](PanelId) { return new RecAndroidAuto(); });
    CPanelFactory::OverrideClass(28, [](PanelId) { return new RecMessageBox(); });
    CPanelFactory::OverrideClass(29, [](PanelId) { return new RecExplorer(); });
    CPanelFactory::OverrideClass(30, [](PanelId) { return new RecKeyboard(); });
    CPanelFactory::OverrideClass(34, [](PanelId) { return new RecUpdate(); });
}
