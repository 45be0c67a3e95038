// The records of a phone's stored ".pb" phonebook: each contact (156 bytes: id, display name, second
// name, number count, reserved, 16 bytes of nothing) followed by its numbers (44 bytes: kind, text),
// little-endian, texts UTF-16LE ending in a 0 inside their arrays. No header and no trailer.
#pragma once

#include <cstddef>
#include <vector>

#include "bluetooth/PhonebookContact.h"

constexpr size_t kPhonebookContactBytes = 156;
constexpr size_t kPhonebookNumberBytes = 44;

class CPhonebookRecordCodec {
public:
    // Appends the contact and its numbers; the count written is that of its numbers, the last 16
    // bytes of the record are zeros.
    static void Append(const PhonebookContact& contact, std::vector<BYTE>* out);
    // Reads contacts in file order until fewer than a record's bytes remain. A contact whose numbers
    // run past the end keeps those that are whole and ends the reading. True when nothing was cut short.
    static bool Decode(const BYTE* data, size_t size, std::vector<PhonebookContact>* out);
};
