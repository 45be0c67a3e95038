// The page request the settings screen's small pages share.
#pragma once

#include "shell/PageRequests.h"

// Back to the general page (settings page 1), as the small pages' OK and Cancel do.
inline void ReturnToGeneralSettingsPage() {
    SwitchPage(10, -1, 1, 1, nullptr, 0);
}
