// The radio region page (25).
#pragma once

#include "SettingsListPage.h"

class CPanelSettingRadioRegion : public CSettingsListPage {
public:
};
