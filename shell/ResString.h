// The UI texts by language: string id + language × 1000 in the program's string table.
#pragma once

#include "windows.h"

// The text of string id in idLanguage, or in the current UI language when idLanguage is -1. It points
// into the string table and stays valid for the process; null when there is no such string.
LPCWSTR GetResString(int id, int idLanguage);
// The text of a Bluetooth call state in the UI language; null for an unknown state.
LPCWSTR GetCallStateText(int state);
