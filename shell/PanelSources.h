// Which panels are audio sources: the media-class sources a page switch makes current, and the
// AudioSRC each source panel plays through.
#pragma once

#include "SwitchPageRequest.h"
#include "windows.h"

// May this panel be the current media-class source (idCurSRC)?
BOOL IsMediaClassSRC(PanelId id);
// A media-class source other than the phone projections (classes 11, 14, 23).
BOOL IsSRCPanelWithoutProjection(PanelId id);
// A media-class source other than the unit's own media, iPod and Bluetooth audio (classes 2, 4, 13).
BOOL IsSRCPanelWithoutNative(PanelId id);
// The AudioSRC of a source panel; 255 (none) for any other panel.
DWORD GetAudioSRCOfPanel(PanelId id);
