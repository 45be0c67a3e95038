// The FM1388's built-in register tables: {target, value} pairs of 32-bit words. The rows the board
// documents are given; the rest of each table holds our neutral values (real chip data replaces them).
#pragma once

#include <vector>

#include "windows.h"

namespace Fm1388Tables {

// Slots 0 to 13 as the driver's data tables number them; an empty table for slot 11.
std::vector<DWORD> BuiltIn(int slot);

} // namespace Fm1388Tables
