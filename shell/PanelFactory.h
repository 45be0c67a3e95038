// Builds the panels of a class the first time one of its ids is asked for. No panel class is known
// yet: the screens come with their subsystems.
#pragma once

#include "PanelGL.h"

class CGUI_Quillon;

class CPanelFactory {
public:
    // The new panel, owned by the caller; null for an id no class builds.
    static CPanelGL* Create(CGUI_Quillon* pGUI, PanelId id);
};
