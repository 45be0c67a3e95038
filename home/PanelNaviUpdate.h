// The navigation-updater panel 0x190000: a launcher of the navigation's update program.
#pragma once

#include "PanelApp.h"

class CPanelNaviUpdate : public CPanelApp {
public:
    using CPanelApp::CPanelApp;
};
