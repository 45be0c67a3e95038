// The panel classes: the high 16 bits of a PanelId. Classes without panels are audio sources only
// (TV, DVD, AUX, DAB) or unused numbers.
#pragma once

#include "SwitchPageRequest.h"

#define UI_CLASS_MEDIA 2
#define UI_CLASS_RADIO 3
#define UI_CLASS_BT 4
#define UI_CLASS_TV 5
#define UI_CLASS_DVD 6
#define UI_CLASS_APP 7
#define UI_CLASS_MHL 8
#define UI_CLASS_VEHICLE 9
#define UI_CLASS_SETTING 10
#define UI_CLASS_VANTRELL 11
#define UI_CLASS_AUX 12
#define UI_CLASS_IPOD 13
#define UI_CLASS_CARPLAY 14
// Answered as built, with no panel.
#define UI_CLASS_NONE 15
#define UI_CLASS_IDLE 16
#define UI_CLASS_IMAGE 17
#define UI_CLASS_EASYCONNECTED 18
#define UI_CLASS_UPDATE_ARM 19
#define UI_CLASS_DAB 21
#define UI_CLASS_WEBLINK 22
#define UI_CLASS_ANDROIDAUTO 23
#define UI_CLASS_GUIDANCE_VOICE 24
#define UI_CLASS_NAVI_UPDATE 25
#define UI_CLASS_MESSAGE_BOX 28
#define UI_CLASS_EXPLORER 29
#define UI_CLASS_KEYBOARD 30
#define UI_CLASS_DEV_CONNECT 32
#define UI_CLASS_POWER_STATE 33
#define UI_CLASS_UPDATE_MCU 34
#define UI_CLASS_TOUCH 36
#define UI_CLASS_SET_MAC 38
#define UI_CLASS_LAST 38

// The principal panel of a class.
#define PRINCIPAL_PANEL_ID(idClass) MAKE_PANEL_ID(idClass, 0xffff)

// The panels other code addresses by id.
constexpr PanelId kHomePanelId = 0x1ffff;
constexpr PanelId kMediaWrapperId = 0x2ffff;
constexpr PanelId kRadioWrapperId = 0x3ffff;
constexpr PanelId kBluetoothWrapperId = 0x4ffff;
constexpr PanelId kCallPanelId = 0x40001;
constexpr PanelId kAppPanelId = 0x70000;
constexpr PanelId kMHLPanelId = 0x80000;
constexpr PanelId kVehicleWrapperId = 0x9ffff;
constexpr PanelId kSettingWrapperId = 0xaffff;
constexpr PanelId kiPodWrapperId = 0xdffff;
constexpr PanelId kCarPlayPanelId = 0xeffff;
constexpr PanelId kImageWrapperId = 0x11ffff;
constexpr PanelId kAndroidAutoPanelId = 0x17ffff;
constexpr PanelId kGuidanceVoicePanelId = 0x180000;
constexpr PanelId kNaviUpdatePanelId = 0x190000;
constexpr PanelId kMessageBoxPanelId = 0x1c0000;
constexpr PanelId kExplorerPanelId = 0x1d0000;
constexpr PanelId kKeyboardPanelId = 0x1e0000;
constexpr PanelId kMCUUpdatePanelId = 0x220000;
