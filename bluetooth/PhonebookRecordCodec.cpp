/*
 * Turns contacts into flat byte records and back, field by field, so the stored layout does not
 * depend on struct padding or byte order. Append() and Decode() must agree on every offset: a
 * change to one needs the same change in the other and in the size constants.
 */
#include "PhonebookRecordCodec.h"

#include <algorithm>

namespace {

// Lowest byte first: 0x0000012C becomes 2C 01 00 00.
void PutU32(std::vector<BYTE>* out, DWORD value) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Always ends in a 0 inside the array, whatever the text held.
void PutText(std::vector<BYTE>* out, const WCHAR* text, size_t chars) {
    size_t n = 0;
    // Stops one short of the array, so a 40-character text in a 32-character field keeps 31.
    while (n + 1 < chars && text[n])
        ++n;
    for (size_t i = 0; i < chars; ++i) {
        WCHAR c = i < n ? text[i] : 0;
        out->push_back(static_cast<BYTE>(c & 0xff));
        out->push_back(static_cast<BYTE>(c >> 8));
    }
}

DWORD GetU32(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

void GetText(const BYTE* p, WCHAR* text, size_t chars) {
    for (size_t i = 0; i < chars; ++i)
        text[i] = static_cast<WCHAR>(p[2 * i] | p[2 * i + 1] << 8);
    // Overwrites the last character, which ends the text even when the stored field was full.
    text[chars - 1] = 0;
}

} // namespace

void CPhonebookRecordCodec::Append(const PhonebookContact& contact, std::vector<BYTE>* out) {
    PutU32(out, contact.id);
    PutText(out, contact.szName, 32);
    PutText(out, contact.szSecondName, 32);
    PutU32(out, static_cast<DWORD>(contact.numbers.size()));
    PutU32(out, contact.dwReserved);
    // Fills the record up: 4 + 64 + 64 + 4 + 4 = 140 bytes so far, 156 with these.
    out->insert(out->end(), 16, 0);
    for (const PhonebookNumber& number : contact.numbers) {
        PutU32(out, number.type);
        PutText(out, number.szNumber, 20);
    }
}

bool CPhonebookRecordCodec::Decode(const BYTE* data, size_t size, std::vector<PhonebookContact>* out) {
    size_t at = 0;
    // The subtraction cannot wrap, because at moves only over bytes already found to be present.
    while (size - at >= kPhonebookContactBytes) {
        const BYTE* p = data + at;
        PhonebookContact contact;
        contact.id = GetU32(p);
        GetText(p + 4, contact.szName, 32);
        GetText(p + 68, contact.szSecondName, 32);
        contact.numberCount = GetU32(p + 132);
        contact.dwReserved = GetU32(p + 136);
        at += kPhonebookContactBytes;
        size_t whole = (size - at) / kPhonebookNumberBytes;
        // The stored count is not relied on: 5 numbers claimed with 100 bytes left gives whole =
        // 2, so 2 are read and cut is set.
        size_t take = std::min<size_t>(contact.numberCount, whole);
        for (size_t i = 0; i < take; ++i, at += kPhonebookNumberBytes) {
            PhonebookNumber number{};
            number.type = GetU32(data + at);
            GetText(data + at + 4, number.szNumber, 20);
            contact.numbers.push_back(number);
        }
        bool cut = take < contact.numberCount;
        contact.numberCount = static_cast<DWORD>(contact.numbers.size());
        out->push_back(std::move(contact));
        if (cut)
            return false;
    }
    // A leftover of 1 to 155 bytes yields false; empty input yields true and no contacts.
    return at == size;
}
