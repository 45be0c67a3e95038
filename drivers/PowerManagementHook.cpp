/*
 * Loads a power library by name, switches power on through it, and later switches it off and
 * unloads it.
 */
#include "PowerManagementHook.h"

void CPowerManagementHook::Load(const std::u16string& name) {
    if (m_module || name.empty())
        return;
    HMODULE module = LoadLibrary(name.c_str());
    if (!module)
        return;
    auto on = reinterpret_cast<PowerFn>(GetProcAddress(module, "PowerOn"));
    auto off = reinterpret_cast<PowerFn>(GetProcAddress(module, "PowerOff"));
    if (!on || !off) {
        FreeLibrary(module);
        return;
    }
    // Members are set only once both functions are found, so a non-null module guarantees two
    // callable pointers.
    m_module = module;
    m_powerOn = on;
    m_powerOff = off;
    m_powerOn();
}

void CPowerManagementHook::Unload() {
    if (!m_module)
        return;
    // Must come before FreeLibrary, since the function lives in that module.
    m_powerOff();
    FreeLibrary(m_module);
    m_module = nullptr;
    m_powerOn = m_powerOff = nullptr;
}
