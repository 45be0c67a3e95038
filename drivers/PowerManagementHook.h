// The optional power-management library named in the registry: PowerOn before the link opens,
// PowerOff after it closed. Kept loaded only when it has both.
#pragma once

#include <string>

#include "windows.h"

class CPowerManagementHook {
public:
    ~CPowerManagementHook() { Unload(); }

    void Load(const std::u16string& name);
    // Calls PowerOff and unloads; nothing when no library is loaded.
    void Unload();
    bool IsLoaded() const { return m_module != nullptr; }

private:
    using PowerFn = void (*)();
    HMODULE m_module = nullptr;
    PowerFn m_powerOn = nullptr;
    PowerFn m_powerOff = nullptr;
};
