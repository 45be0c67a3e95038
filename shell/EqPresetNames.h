// The equaliser presets' names for the audio settings page, in preset order: Close, User, Pop, Blues,
// Classical, Jazz, Electronic, Rock, Country. Always the first language's texts: the table is made
// before the settings (and with them the UI language) are loaded.
#pragma once

#include "windows.h"

constexpr int kEqPresetCount = 9;

// Filled at the first call; an entry is null while the string table lacks its text.
const LPCWSTR* GetEqPresetNames();
