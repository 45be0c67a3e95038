// The byte texts of Bluetooth addresses and IDs ("00:1A:7D:DA:71:13", "00-1a-…", "001A7D…").
#pragma once

#include <string>

#include "windows.h"

constexpr int kHexBytesParseError = -6742;

// n bytes from text (length -1: up to its terminator) into out; 0, or kHexBytesParseError when a
// byte cannot start where one must or the text ends first. Blanks, ':' and '-' before a byte are
// skipped; a byte is one or two hex digits.
int ParseHexBytes(const char* text, int length, int n, BYTE* out);

// Two upper-case hex digits a byte, with ':' between bytes when bColons.
std::string FormatHexBytes(const BYTE* bytes, int n, BOOL bColons);
