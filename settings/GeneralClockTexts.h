// The general page's date and clock texts.
#pragma once

#include <string>

#include "windows.h"

// "DD-MM-YYYY".
std::u16string GeneralDateText(const SYSTEMTIME& t);
// idTimeMode 1: "AM h:mm" / "PM h:mm" with 0 and 12 shown as 12; any other mode "h:mm".
std::u16string GeneralClockText(const SYSTEMTIME& t, DWORD idTimeMode);
// The language row's name of idLanguage 0..17 (1 has none); null above 17.
const WCHAR* GeneralLanguageName(DWORD idLanguage);
