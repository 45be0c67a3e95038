// The icon font's names: its scss lists each icon as "NAME": CODEPOINT (hexadecimal) in one map.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>

// Every "NAME": HEX pair of the text; an empty map when there is none.
std::map<std::string, uint32_t> ReadIconNames(std::istream& scss);
