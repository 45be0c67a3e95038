// Messages of the media engine's notify windows.
#pragma once

// wParam: the engine's MediaEventRecord, handed back to the engine once handled.
#define WM_MSG_MEDIA_ENGINE_EVENT 0x891F
// wParam 0. lParam 0: a scan of the media library begins (sent); 1: it ended, 2: it was stopped
// (posted by the scanner thread).
#define WM_MSG_MEDIA_BROWSING 0x8945
