// The language page (6).
#pragma once

#include "SettingsListPage.h"

class CPanelSettingLanguage : public CSettingsListPage {
public:
};
