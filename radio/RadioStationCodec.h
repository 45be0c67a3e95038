// The radio's station files as bytes: a flat run of 84-byte records, no header and no count.
#pragma once

#include <cstddef>
#include <vector>

#include "radio/RadioStationRecord.h"

// A record as read, with its position in the file (0 for the first 84 bytes), which some files give
// a meaning.
struct RadioStationEntry {
    size_t position;
    RadioStationRecord record;
};

class CRadioStationCodec {
public:
    // Appends the record with dwSize 84 and its name cut to 31 characters and a 0, zeros after it.
    static void Append(const RadioStationRecord& record, std::vector<BYTE>* out);
    // Walks the whole records (a trailing part of one is ignored) and returns how many it walked;
    // those whose dwSize is not 84 are left out. A name without a 0 is cut at its last character;
    // what follows a name's 0 reads as zeros.
    static size_t Decode(const BYTE* data, size_t size, std::vector<RadioStationEntry>* out);
};
