// Commands and queries to the UI window, sent synchronously so that the answer (and any record on the
// caller's stack) is settled when they return. Without a UI window each sends nothing and answers 0.
#pragma once

#include "windows.h"

// param may carry a pointer (a sound file; the device name, the playing answer), so it is pointer-sized.
LRESULT SendMediaCommand(int cmd, LPARAM param);
LRESULT SendBluetoothCommand(int cmd, LPARAM param);
LRESULT SendRadioCommand(int cmd, int param);
void SendiPodCommand(int cmd, int param);
LRESULT SendFactoryCommand(int cmd, int param);

// The current AudioSRC.
DWORD GetCurrentAudioSRC();
// lParam: force in bits 0..7, extra mute time in ms in bits 8..23, index in bits 24..31; a value too
// large for its field is held at the field's largest, never spilt into the next one.
LRESULT SwitchAudioSRC(DWORD idSrc, DWORD bForce, DWORD level, DWORD index);
// A timed duck: wParam owner (bits 0..15), fade on restore (16..23), duck (24..27); lParam duck time
// in ms, at least 100 (0..15), fade on duck (16..23). Fields are held to their widths likewise.
LRESULT RequestAudioFade(DWORD bDuck, DWORD fadeOnRestore, DWORD owner, DWORD fadeOnDuck, DWORD duckTime);
LRESULT SwitchMediaClassSRC(DWORD idClass, int para);
LRESULT GetCurrentSrcPlayingStatus();
LRESULT IsMuteActive();
LRESULT IsManualMute();

// Posts WM_MSG_PLAY_SOUND_EFFECT (type) while the key beep is on, at most once per 100 ms; the post's
// result, or 0 when nothing was posted.
int PlaySoundEffect(int type);
