// The radio's station files under "\ResidentFlash\Radio\": read whole, written beside the old file
// and renamed over it, so that a power cut or a full flash during a save leaves the old file.
#pragma once

#include <cstddef>
#include <vector>

#include "radio/RadioStationCodec.h"

class CRadioStationFile {
public:
    static constexpr const WCHAR* kFolder = u"\\ResidentFlash\\Radio\\";

    // kFolder followed by name ("RadioFav.dat").
    static void Path(const WCHAR* name, WCHAR* path, size_t cchPath);
    // False when the file is missing, a folder or cannot be read; else the valid records and, in
    // *walked, how many 84-byte records the file held.
    static bool Read(const WCHAR* path, std::vector<RadioStationEntry>* out, size_t* walked = nullptr);
    // Creates the folder, writes path + ".new" and renames it over path. False when any step failed;
    // the old file is then as it was.
    static bool Write(const WCHAR* path, const std::vector<RadioStationRecord>& records);
};
