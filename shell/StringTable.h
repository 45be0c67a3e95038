// The program's string table and icon, registered as the unit's resource section would hold them.
#pragma once

#include "windows.h"

#define IDS_APP_TITLE 1 // "VelmoraUI": the top-level window's title
#define IDS_APP_CLASS 2 // "VELMORAUI": the top-level window's class name
#define IDI_APP_ICON 3

// Registers the table with the program's resources; running it again changes nothing.
void RegisterStringTable();
