/*
 * Keeps the bonds in a text file that is read again for each query and rewritten whole for each
 * change. Add, RemoveAt and Remove load the list, edit it and pass it to Save. Load and Save each
 * take the non-recursive g_mutex themselves, so a caller must not hold it.
 */
#include "sim/stack/BondStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "sim/bt/PhoneAddressText.h"
#include "velmora/UnitPath.h"

namespace velmora::sim {

namespace {

std::mutex g_mutex;
const char kInfoFile[] = "\\ResidentFlash\\BT\\BTTemp\\btinfo.dat";
const char kDynamicFile[] = "\\ResidentFlash\\BT\\BTTemp\\BtDynamic.ini";

} // namespace

std::string BondStore::HostPath(const char* unitPath) {
    // An unresolved path becomes an empty string, on which Save writes nothing.
    UnitPath::Result r = UnitPath::Resolve(std::string_view(unitPath));
    return r.ok ? r.hostPath : std::string();
}

std::vector<Bond> BondStore::Load() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<Bond> bonds;
    std::ifstream in(HostPath(kInfoFile));
    std::string line;
    while (std::getline(in, line)) {
        Bond bond;
        // Characters 0 to 11 are the address, 12 is the space and the name starts at 13. A line
        // that doesn't parse is skipped, gets no index, and is gone after the next Save.
        if (line.size() < 12 || !PhoneAddressText::Parse(line.substr(0, 12), &bond.address))
            continue;
        bond.name = line.size() > 13 ? line.substr(13) : "";
        bonds.push_back(bond);
    }
    return bonds;
}

bool BondStore::IsBonded(const PhoneAddress& address) {
    auto bonds = Load();
    return std::any_of(bonds.begin(), bonds.end(), [&](const Bond& b) { return b.address == address; });
}

void BondStore::Add(const Bond& bond) {
    auto bonds = Load();
    // A known address loses its old place and goes to the end, which shifts the indexes of the
    // bonds after it.
    std::erase_if(bonds, [&](const Bond& b) { return b.address == bond.address; });
    bonds.push_back(bond);
    Save(bonds);
}

bool BondStore::RemoveAt(size_t index) {
    auto bonds = Load();
    if (index >= bonds.size())
        return false;
    bonds.erase(bonds.begin() + static_cast<std::ptrdiff_t>(index));
    Save(bonds);
    return true;
}

void BondStore::Remove(const PhoneAddress& address) {
    auto bonds = Load();
    std::erase_if(bonds, [&](const Bond& b) { return b.address == address; });
    Save(bonds);
}

void BondStore::Save(const std::vector<Bond>& bonds) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::string info = HostPath(kInfoFile), dynamic = HostPath(kDynamicFile);
    if (info.empty() || dynamic.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(info).parent_path(), ec);
    {
        // The list is written beside the real file and renamed over it, so the old one stays until
        // the new one is written. The inner block closes the stream, and so flushes it, before the
        // rename.
        std::ofstream out(info + ".new", std::ios::trunc);
        for (const auto& b : bonds) {
            std::string name = b.name;
            // A line feed in a name would split its bond into two lines.
            std::replace(name.begin(), name.end(), '\n', ' ');
            out << PhoneAddressText::Format(b.address, false) << ' ' << name << '\n';
        }
    }
    std::filesystem::rename(info + ".new", info, ec);
    std::ofstream out(dynamic, std::ios::trunc);
    out << "[Dynamic]\r\nBondCount=" << bonds.size() << "\r\n";
}

} // namespace velmora::sim
