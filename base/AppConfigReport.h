// The debug lines the settings store writes when it loads and saves.
#pragma once

#include "AppConfigField.h"

void LogLoadedSettings(const AppConfigData& data);
// One line for a changed member after its write attempt, with the value written.
void LogSavedField(const AppConfigField& field, AppConfigData& data);
