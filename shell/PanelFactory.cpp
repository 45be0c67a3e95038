#include "PanelFactory.h"

CPanelGL* CPanelFactory::Create(CGUI_Quillon*, PanelId) {
    return nullptr;
}
