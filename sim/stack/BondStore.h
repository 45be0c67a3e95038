// The stack's bonds in "\ResidentFlash\BT\BTTemp\btinfo.dat" (one "AABBCCDDEEFF name" line each,
// address most significant byte first) with their count in "BtDynamic.ini" beside it. Read from the
// files every time, so deleting them forgets every bond at once.
#pragma once

#include <string>
#include <vector>

#include "sim/bt/PhoneFrame.h"

namespace velmora::sim {

struct Bond {
    PhoneAddress address{};
    std::string name;
};

class BondStore {
public:
    static std::vector<Bond> Load();
    static bool IsBonded(const PhoneAddress& address);
    static void Add(const Bond& bond);  // replaces a bond of the same address
    static bool RemoveAt(size_t index); // false when there is none
    static void Remove(const PhoneAddress& address);

private:
    static void Save(const std::vector<Bond>& bonds);
    static std::string HostPath(const char* unitPath);
};

} // namespace velmora::sim
