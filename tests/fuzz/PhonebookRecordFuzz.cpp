// Reads arbitrary bytes as a stored ".pb" phonebook. Besides memory faults it traps when a contact's
// count is not that of the numbers it got, a text runs past its array, or the contacts read, written
// again and read back differ.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bluetooth/PhonebookRecordCodec.h"

namespace {

bool Terminated(const WCHAR* text, size_t chars) {
    for (size_t i = 0; i < chars; ++i)
        if (!text[i])
            return true;
    return false;
}

// Characters after a text's terminator are not written again.
void ClearAfterEnd(WCHAR* text, size_t chars) {
    bool ended = false;
    for (size_t i = 0; i < chars; ++i) {
        ended = ended || !text[i];
        if (ended)
            text[i] = 0;
    }
}

bool Same(const PhonebookContact& a, const PhonebookContact& b) {
    if (a.id != b.id || a.numberCount != b.numberCount || a.dwReserved != b.dwReserved ||
        a.numbers.size() != b.numbers.size())
        return false;
    for (size_t i = 0; i < 32; ++i)
        if (a.szName[i] != b.szName[i] || a.szSecondName[i] != b.szSecondName[i])
            return false;
    for (size_t n = 0; n < a.numbers.size(); ++n) {
        if (a.numbers[n].type != b.numbers[n].type)
            return false;
        for (size_t i = 0; i < 20; ++i)
            if (a.numbers[n].szNumber[i] != b.numbers[n].szNumber[i])
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<PhonebookContact> contacts;
    CPhonebookRecordCodec::Decode(data, size, &contacts);
    if (contacts.size() > size / kPhonebookContactBytes)
        __builtin_trap();
    std::vector<BYTE> again;
    for (const PhonebookContact& c : contacts) {
        if (c.numberCount != c.numbers.size() || !Terminated(c.szName, 32) || !Terminated(c.szSecondName, 32))
            __builtin_trap();
        for (const PhonebookNumber& n : c.numbers)
            if (!Terminated(n.szNumber, 20))
                __builtin_trap();
        CPhonebookRecordCodec::Append(c, &again);
    }
    std::vector<PhonebookContact> reread;
    if (!CPhonebookRecordCodec::Decode(again.data(), again.size(), &reread) ||
        reread.size() != contacts.size())
        __builtin_trap();
    for (size_t i = 0; i < contacts.size(); ++i) {
        PhonebookContact zeroed = contacts[i];
        ClearAfterEnd(zeroed.szName, 32);
        ClearAfterEnd(zeroed.szSecondName, 32);
        for (PhonebookNumber& n : zeroed.numbers)
            ClearAfterEnd(n.szNumber, 20);
        if (!Same(zeroed, reread[i]))
            __builtin_trap();
    }
    return 0;
}
