// A stream driver as the unit's device manager loads it: open contexts and the XXX_ entry points.
// The unit's hardware drivers ("GPD1:", "bkl1:", "LED1:" ...) are simulators built on this.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "wintypes.h"

namespace velmora {

class StreamDriver {
public:
    virtual ~StreamDriver() = default;
    // Returns an open context, or 0 to refuse the open.
    virtual DWORD Open(DWORD access, DWORD shareMode) = 0;
    virtual BOOL Close(DWORD openContext) = 0;
    virtual DWORD Read(DWORD /*openContext*/, void* /*buffer*/, DWORD /*size*/) {
        return static_cast<DWORD>(-1);
    }
    virtual DWORD Write(DWORD /*openContext*/, const void* /*buffer*/, DWORD /*size*/) {
        return static_cast<DWORD>(-1);
    }
    virtual DWORD Seek(DWORD /*openContext*/, LONG /*amount*/, DWORD /*type*/) {
        return static_cast<DWORD>(-1);
    }
    virtual BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                           DWORD* returned) = 0;
};

class KernelObject;

// Names stream devices: "GPD1:", "COM3:". CreateFile consults it before the file system.
class DeviceManager {
public:
    // Registers a driver under its device name, e.g. u"GPD1:" (case-insensitive). False if taken.
    static bool Register(const std::u16string& name, std::shared_ptr<StreamDriver> driver);
    static void Unregister(const std::u16string& name);
    static bool IsRegistered(const std::u16string& name);

    // Opens for devices whose three-letter prefix is served by a family (serial ports: "COM").
    using FamilyOpener = std::shared_ptr<KernelObject> (*)(int index, DWORD access);
    static void RegisterFamily(const std::u16string& prefix, FamilyOpener opener);

    // True for a name of the device form: a letter, two letters or digits, one digit, a colon.
    static bool IsDeviceName(const WCHAR* name);
    // Opens the device; null with the last error set when there is none or it refused.
    static std::shared_ptr<KernelObject> Open(const WCHAR* name, DWORD access, DWORD shareMode);

    // A driver named in the registry, activated as the unit's device manager does it. key: under HKLM
    // (u"Drivers\\BuiltIn\\Lanyard"), holding "Dll", "Prefix" and "Index" (1 when absent). The library
    // is loaded, an active key "Drivers\Active\NN" gets "Key" and "Name", and PREFIX_Init is called with
    // the active key's path; the device exists only when Init returned non-zero. False with the last
    // error otherwise, and nothing is left behind. *name: the device's name ("BLC1:").
    static bool ActivateRegistryDevice(const std::u16string& key, std::u16string* name);
    // PREFIX_Deinit, then the device, its active key and its library go. False for a name that was not
    // activated from the registry.
    static bool DeactivateRegistryDevice(const std::u16string& name);
    // The control codes such a device got, in order; false for another name.
    static bool RegistryDeviceControls(const std::u16string& name, std::vector<DWORD>* codes);
};

} // namespace velmora
