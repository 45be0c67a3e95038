// The UI window's timers: ids of WM_TIMER (started with SetTimer on the UI window, no timer
// procedure) and the periods their starters use.
#pragma once

#define TIMER_CARPLAY_QUIT_SIRI 113 // 400 ms, by the CarPlay panel
#define TIMER_DAY_NIGHT_THEME 116   // 2000 or 5000 ms
#define TIMER_CARPLAY_REQUEST_SCREEN 117
#define TIMER_CARPLAY_SERVICE 118       // 3000 ms, after start-up
#define TIMER_CARPLAY_AUTO_SOURCE 127   // 100 ms, by the CarPlay panel
#define TIMER_CARPLAY_SWITCH_SCREEN 128 // 200 ms, by the CarPlay panel
#define TIMER_CARPLAY_NATIVE_UI 129     // 1200 ms, by the CarPlay panel; fires once
#define TIMER_SPEECH_TERMINATE 130
#define TIMER_AUTO_OPEN_SRC 131   // 200 ms, after start-up
#define TIMER_LOAD_MODULES 132    // 2000 ms
#define TIMER_VEHICLE_INFO 133    // 100 ms, by the vehicle panel
#define TIMER_VOLUME_FADE 134     // 50 ms
#define TIMER_DEVICE_REFRESH 135  // 3000 ms, after a device arrived or went
#define TIMER_REVERSE_SIGNAL 136  // 1 ms
#define TIMER_APP_PAGE 137        // fires once
#define TIMER_RADIO_PLAY_INFO 138 // 500 ms, by the radio panels
#define TIMER_RADIO_MONITOR_TA 162
#define TIMER_REARVIEW_PRE_DONE 164
#define TIMER_REARVIEW_DONE 165
#define TIMER_AUDIO_DUCK 191
#define TIMER_POWER_OPERATION_READY 197 // 1500 ms
#define TIMER_RELEASE_SPEECH 199        // 500 ms
#define TIMER_MUTE_STATUS_CHECK 200     // 500 ms
#define TIMER_MUTE_INDICATOR 203        // 500 ms

#define TIMER_CARPLAY_QUIT_SIRI_MS 400
#define TIMER_CARPLAY_SERVICE_MS 3000
#define TIMER_CARPLAY_AUTO_SOURCE_MS 100
#define TIMER_CARPLAY_SWITCH_SCREEN_MS 200
#define TIMER_CARPLAY_NATIVE_UI_MS 1200
#define TIMER_AUTO_OPEN_SRC_MS 200
#define TIMER_LOAD_MODULES_MS 2000
#define TIMER_VEHICLE_INFO_MS 100
#define TIMER_VOLUME_FADE_MS 50
#define TIMER_DEVICE_REFRESH_MS 3000
#define TIMER_REVERSE_SIGNAL_MS 1
#define TIMER_RADIO_PLAY_INFO_MS 500
#define TIMER_POWER_OPERATION_READY_MS 1500
#define TIMER_RELEASE_SPEECH_MS 500
#define TIMER_MUTE_CHECK_MS 500
