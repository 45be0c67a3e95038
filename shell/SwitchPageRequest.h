// A page request: what SwitchPage posts to the UI window with WM_MSG_SWITCH_PAGE. The sender allocates
// it with new, the receiver (CGUI_Quillon::OnSwitchPageMsg) copies it and deletes it before it acts.
#pragma once

#include "windows.h"

class CObjectGL;

// Panel class << 16 | panel index; index 0xffff is the class's principal panel.
typedef DWORD PanelId;

#define GET_PANEL_CLASS_ID(id) (static_cast<DWORD>(id) >> 16)
#define GET_PANEL_INDEX(id) (static_cast<DWORD>(id) & 0xffff)
// idPanel -1 (or any value) keeps only its low 16 bits: -1 becomes 0xffff.
#define MAKE_PANEL_ID(idClass, idPanel)                                                                      \
    ((static_cast<DWORD>(idClass) << 16) | (static_cast<DWORD>(idPanel) & 0xffff))

#define UI_CLASS_HOME 1

struct SwitchPageRequest {
    int idClass;
    int idPanel;
    int animationType;
    // The enter parameter of the new panel (for the settings class, the settings page).
    int para;
    // Zoom origin of the zoom animations; null for none.
    CObjectGL* ptr;
    // 1 when the user chose this screen on the unit itself.
    int flag;
};
