// Messages of the media engine's notify windows.
#pragma once

// wParam: the engine's MediaEventRecord, handed back to the engine once handled.
#define WM_MSG_MEDIA_ENGINE_EVENT 0x891F
