// Messages of the UI window "MAIN_UI_WINDOW" and of the top-level window. Every application message
// is addressed to g_hUIWnd; a heap payload belongs to the receiver only for WM_MSG_SWITCH_PAGE and
// WM_MSG_BT_EVENT, every other pointer lives on the sender's side for the time of a SendMessage.
#pragma once

#include "windows.h"

// Sent by the event-watch thread, event data in wParam where the driver sets one.
#define WM_MSG_SPEECH_NOTIFY 0x8900
#define WM_MSG_TOUCH 0x8901
#define WM_MSG_MHL_NOTIFY 0x8902
#define WM_MSG_REARVIEW 0x8903
#define WM_MSG_GESTURE 0x8904
#define WM_MSG_CARPLAY_ARRIVED 0x8905
#define WM_MSG_CARPLAY_REMOVED 0x8906
#define WM_MSG_SR 0x8907
#define WM_MSG_COLOR_SIGNAL_CHANGED 0x8908
#define WM_MSG_USB_HUB_ATTACHED 0x890B

#define WM_MSG_BACKGROUND_CHANGED 0x890F
#define WM_MSG_CAMERA_TYPE_CHANGED 0x8910
// lParam: a heap SwitchPageRequest that the receiver frees.
#define WM_MSG_SWITCH_PAGE 0x8911
#define WM_MSG_INVALIDATE 0x8912
#define WM_MSG_MCU_KEY 0x8913
#define WM_MSG_SET_APP_TEXT 0x8914
#define WM_MSG_PARKING_BRAKE 0x8917
#define WM_MSG_MCU_CMD 0x891A
// wParam 1 shows a MessageBoxRequest, 0 closes the box.
#define WM_MSG_MESSAGE_BOX 0x891B
#define WM_MSG_SHOW_EXPLORER 0x891C
#define WM_MSG_SHOW_KEYBOARD 0x891D
// lParam: a heap BtAdapterEvent that the receiver frees.
#define WM_MSG_BT_EVENT 0x8920
#define WM_MSG_IPOD_EVENT 0x8923
#define WM_MSG_CHANGE_PANEL_BROADCAST 0x8925
#define WM_MSG_CHANGE_PANEL 0x8926
#define WM_MSG_VOLUME_CHANGED 0x8928
#define WM_MSG_BT_POWER_SWITCH 0x892A
#define WM_MSG_SYSTEM_POWER_STATE 0x892D
#define WM_MSG_CANBUS_DATA 0x892E
#define WM_MSG_PHONE_CALL_STATE 0x892F
#define WM_MSG_MUTE 0x8930
#define WM_MSG_TOUCH_CONTROL 0x8931
#define WM_MSG_HOME_NOTIFY 0x8932
// lParam: a HomeWidgetOperation; OperateWidget from another thread of the shell, run on the GUI thread.
#define WM_MSG_OPERATE_WIDGET 0x89A0
// Sent by the controller itself from a thread other than the GUI thread: the reset picture.
#define WM_MSG_SHOW_RESET_LOGO 0x89A8
#define WM_MSG_AVAILABLE_SOURCE_CHANGED 0x8933
#define WM_MSG_SOURCE_INFO 0x8934
#define WM_MSG_RADIO_INFO 0x8936
#define WM_MSG_MEDIA_INFO 0x8937
#define WM_MSG_VOLUME_INFO 0x8938
#define WM_MSG_MCU_UPDATE_STATE 0x8939
#define WM_MSG_MCU_UPDATE_ACK 0x893A
#define WM_MSG_NAVI_APP_STATE 0x893B
#define WM_MSG_MUTE2 0x893C
#define WM_MSG_SPEECH_ENABLE 0x893D
#define WM_MSG_CANBUS_PRESENT 0x893F
#define WM_MSG_VEHICLE_SPEED 0x8941
#define WM_MSG_SYSTEM_PRE_POWER_STATE 0x8942
#define WM_MSG_SMARTBAR_SHOW 0x8943
#define WM_MSG_SMARTBAR_SHOWN 0x8944
#define WM_MSG_BT_SETTING_NOTIFY 0x8946
#define WM_MSG_RING_TONE 0x8947
#define WM_MSG_PLAY_SOUND_EFFECT 0x8948

// Commands and queries, sent and answered synchronously.
#define WM_MSG_MEDIA_COMMAND 0x8950
#define WM_MSG_BT_COMMAND 0x8951
#define WM_MSG_IMAGE_PLAYER_COMMAND 0x8952
#define WM_MSG_RADIO_COMMAND 0x8953
#define WM_MSG_SWITCH_AUDIO_SRC 0x8955
#define WM_MSG_VOLUME_CONTROL 0x8956
#define WM_MSG_SWITCH_MEDIA_CLASS_SRC 0x8957
#define WM_MSG_IPOD_COMMAND 0x8959
#define WM_MSG_CARPLAY 0x895A
#define WM_MSG_GET_AUDIO_SRC 0x895B
#define WM_MSG_GET_SRC_PLAYING_STATUS 0x895C
#define WM_MSG_TA_STATUS 0x895D
#define WM_MSG_IS_MUTED 0x895E
#define WM_MSG_VOLUME_NOTIFY 0x895F
#define WM_MSG_FACTORY_COMMAND 0x896B
#define WM_MSG_SHOW_PASSWORD_BOX 0x896C
#define WM_MSG_PASSWORD_MODE 0x896D
#define WM_MSG_RADIO_PAGE_SWITCH 0x8971
#define WM_MSG_DAB_SERVICE_READY 0x8972
#define WM_MSG_KEY 0x8973
#define WM_MSG_QUICK_EQ_SETTING 0x8976
#define WM_MSG_MAC_CHANGED 0x8977
#define WM_MSG_ANDROID_AUTO 0x8978
#define WM_MSG_ANDROID_AUTO_AUTOSTART 0x8979
// Posted by the Android Auto panel from the library's thread: a pairing request waits in the panel
// for the GUI thread, which asks the Bluetooth controller and answers the library.
#define WM_MSG_ANDROID_AUTO_PAIRING 0x897A
#define WM_MSG_TOUCH_KEY 0x8981
#define WM_MSG_SET_NAVI_UPDATE_PATH 0x8984
#define WM_MSG_RETURN_TO_PREV_PANEL 0x8985
#define WM_MSG_IS_MANUAL_MUTE 0x8995
#define WM_MSG_IS_REVERSE_MODE 0x8996

// The top-level window's own ids.
#define WM_MSG_MAIN_NOP 0x8929
#define WM_MSG_MAIN_POWER_STATE 0x8982
#define WM_MSG_MAIN_RESUME_UI 0x8983
