// The time-zone page (14): a list of the zones of the registry's Time Zones tree.
#pragma once

#include "SettingsListPage.h"

class CPanelSettingTimeZone : public CSettingsListPage {
public:
};
