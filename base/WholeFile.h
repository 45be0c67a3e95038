// Whole files of the unit: read at once, and replaced by writing beside the old file and renaming over
// it, so that a power cut or a full flash during a save leaves the old file.
#pragma once

#include <vector>

#include "windows.h"

class CWholeFile {
public:
    // False when the file is missing, a folder or cannot be read whole.
    static bool Read(const WCHAR* path, std::vector<BYTE>* bytes);
    // Writes path + ".new", flushes it and renames it over path. False when any step failed; the old
    // file is then as it was and no ".new" file stays.
    static bool Replace(const WCHAR* path, const std::vector<BYTE>& bytes);
};
