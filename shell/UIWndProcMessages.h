// Messages of the UI window "MAIN_UI_WINDOW" that start-up and the event watch use, and those of the
// top-level window. The UI window's full message table grows with its handlers.
#pragma once

#include "windows.h"

// Sent by the event-watch thread, event data in wParam where the driver sets one.
#define WM_MSG_SPEECH_NOTIFY 0x8900
#define WM_MSG_TOUCH 0x8901
#define WM_MSG_MHL_NOTIFY 0x8902
#define WM_MSG_REARVIEW 0x8903
#define WM_MSG_GESTURE 0x8904
#define WM_MSG_COLOR_SIGNAL_CHANGED 0x8908
#define WM_MSG_USB_HUB_ATTACHED 0x890B

#define WM_MSG_VEHICLE_SPEED 0x8941
#define WM_MSG_KEY 0x8973
#define WM_MSG_TOUCH_KEY 0x8981

// The top-level window's own ids.
#define WM_MSG_MAIN_NOP 0x8929
#define WM_MSG_MAIN_POWER_STATE 0x8982
#define WM_MSG_MAIN_RESUME_UI 0x8983
