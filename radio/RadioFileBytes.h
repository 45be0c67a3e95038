// Whole files of the radio under "\ResidentFlash\Radio\": read at once, written beside the old file
// and renamed over it, so that a power cut or a full flash during a save leaves the old file.
#pragma once

#include <vector>

#include "windows.h"

class CRadioFileBytes {
public:
    // False when the file is missing, a folder or cannot be read.
    static bool Read(const WCHAR* path, std::vector<BYTE>* bytes);
    // Creates the radio folder, writes path + ".new", flushes it and renames it over path. False when
    // any step failed; the old file is then as it was.
    static bool Write(const WCHAR* path, const std::vector<BYTE>& bytes);
};
