// The process's side of the registry: the store, opened lazily under the data root, and the open keys.
#pragma once

#include <cstdint>
#include <functional>

#include "RegistryStore.h"

namespace velmora {

class RegistryHandles {
public:
    // Runs body with the store open and the registry lock held, giving it the key behind hKey.
    // ERROR_INVALID_HANDLE for an unknown handle; the store's error when it cannot open.
    static LONG WithKey(HKEY hKey, const std::function<LONG(RegistryStore&, int64_t key)>& body);
    // A new handle to the key, or null when out of memory.
    static HKEY Insert(int64_t key);
    static LONG Close(HKEY hKey);
    // Adds what the store lacks of a new unit's defaults.
    static LONG LayDefaults();
    // Drops the store and every open key.
    static void Reset();
    // A count that moves on with every write of this process (and with Reset), for caches of values.
    static uint64_t Changes();
    static void Changed();
};

} // namespace velmora
