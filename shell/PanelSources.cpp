/*
 * Classifies panel ids by class and index, and maps a class to the audio source it plays through.
 * The two narrower predicates take classes away from the media-class set, so an id outside that
 * set fails them too. Nothing is stored between calls.
 */
#include "PanelSources.h"

#include <initializer_list>

namespace {

constexpr DWORD kAudioSrcNone = 255;
// The range spans classes 2 to 23 with any index: 0x17 is 23, so 0x17ffff is the last id of class
// 23.
constexpr PanelId kFirstSourcePanel = 0x20000;
constexpr PanelId kLastSourcePanel = 0x17ffff;

bool IsOneOf(DWORD value, std::initializer_list<DWORD> set) {
    for (DWORD v : set)
        if (v == value)
            return true;
    return false;
}

} // namespace

BOOL IsMediaClassSRC(PanelId id) {
    DWORD idClass = GET_PANEL_CLASS_ID(id);
    DWORD index = GET_PANEL_INDEX(id);
    if (IsOneOf(idClass, {2, 3, 13, 21}))
        return index == 0;
    if (idClass == 4)
        return index == 2; // Bluetooth audio, not the phone screens
    return IsOneOf(idClass, {5, 6, 8, 11, 12, 14, 18, 22, 23});
}

BOOL IsSRCPanelWithoutProjection(PanelId id) {
    return IsMediaClassSRC(id) && !IsOneOf(GET_PANEL_CLASS_ID(id), {14, 11, 23});
}

BOOL IsSRCPanelWithoutNative(PanelId id) {
    return IsMediaClassSRC(id) && !IsOneOf(GET_PANEL_CLASS_ID(id), {2, 13, 4});
}

// Within the range only the class decides, not the index: 0x40000 gives 1 here, although
// IsMediaClassSRC rejects it.
DWORD GetAudioSRCOfPanel(PanelId id) {
    if (id < kFirstSourcePanel || id > kLastSourcePanel)
        return kAudioSrcNone;
    switch (GET_PANEL_CLASS_ID(id)) {
    case 2:
    case 4:
    case 11:
    case 13:
    case 14:
    case 18:
    case 22:
    case 23:
        return 1; // media
    case 3:
        return 0; // radio
    case 5:
        return 4; // TV
    case 6:
        return 2; // DVD
    case 8:
        return 8; // MHL
    case 12:
        return 5; // AUX
    case 21:
        return 7; // DAB
    default:
        return kAudioSrcNone;
    }
}
