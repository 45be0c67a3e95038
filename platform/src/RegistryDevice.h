// What the registry says of a driver the device manager activates: its built-in key's "Dll", "Prefix"
// and "Index", and the active key ("Drivers\Active\NN" with "Key" and "Name") that stands for it while
// it runs.
#pragma once

#include <string>

#include "wintypes.h"

namespace velmora {

class RegistryDevice {
public:
    // Reads key (under HKLM); false with the last error when "Dll" or a three-letter "Prefix" is missing.
    bool Read(const std::u16string& key);
    // The device's name: prefix, index, colon ("BLC1:").
    std::u16string Name() const;
    // Creates the first free "Drivers\Active\NN" with "Key" and "Name"; false with the last error.
    bool CreateActiveKey();
    void DeleteActiveKey();

    std::u16string key;
    std::u16string dll;
    std::u16string prefix;
    DWORD index = 1;
    std::u16string activeKey; // its path under HKLM, once created
};

} // namespace velmora
