// A contact of the phonebook download: its display name and its own numbers.
#pragma once

#include <vector>

#include "bluetooth/BtAdapterTypes.h"

struct PhonebookContact {
    DWORD id = 0;
    WCHAR szName[32] = {};
    WCHAR szSecondName[32] = {};
    DWORD numberCount = 0;
    DWORD dwReserved = 0;
    std::vector<PhonebookNumber> numbers;
};
