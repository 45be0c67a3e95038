/*
 * Keeps the update images and their history as files in one folder and holds only the root in
 * memory, so separate store objects on the same root see the same state. Take logs a control and
 * writes its bytes to a staged file, or straight to an installed one for the boot logo. BootLoad
 * later reads the flags in the OEM sector and renames the staged files they name to installed
 * ones. StatusLines reads the logs and images back as text.
 */
#include "sim/drivers/UpdateStore.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "sim/drivers/OemSectorDriver.h"
#include "sim/frame/SimCrc32.h"
#include "sim/frame/SimPaths.h"
#include "velmora/PrivateFolder.h"

namespace velmora::sim {
namespace {

namespace fs = std::filesystem;

// Offsets of the image flags in the OEM sector.
constexpr size_t kUpdateEboot = 33, kUpdateNK = 34, kUpdateLogo = 35;

std::optional<std::vector<uint8_t>> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteAll(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

std::string Hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string Summary(const std::vector<uint8_t>& bytes) {
    return std::to_string(bytes.size()) + " " + Hex(SimCrc32(bytes), 8);
}

// A missing file, or one without a number, gives 0, which stands for no failing control and no
// delay.
uint32_t ReadNumber(const std::string& path) {
    std::ifstream in(path);
    uint32_t value = 0;
    in >> value;
    return value;
}

} // namespace

std::string UpdateStore::KindOf(uint32_t control) {
    switch (control) {
    case kLogo:
        return "logo";
    case kEboot:
        return "eboot";
    case kImage:
        return "image";
    case kBootLogo:
        return "bootlogo";
    default:
        return {};
    }
}

// Empty when the private folder cannot be made; the methods that write test for that first.
std::string UpdateStore::Folder() const {
    const std::string folder = PrivateFolder::Ensure(m_root, "sim");
    if (folder.empty())
        return {};
    std::error_code ec;
    fs::create_directories(folder + "/upd", ec);
    fs::permissions(folder + "/upd", fs::perms::owner_all, ec);
    return folder + "/upd";
}

std::string UpdateStore::File(const std::string& name) const {
    return SimPaths::Dir(m_root) + "/upd/" + name;
}

bool UpdateStore::Take(uint32_t control, const uint8_t* data, size_t size, std::string* why) {
    const std::string kind = KindOf(control);
    if (kind.empty()) {
        *why = "unknown control";
        return false;
    }
    if (Folder().empty()) {
        *why = "no folder";
        return false;
    }
    // A stored 0 matches nothing here, as KindOf has already led to code 0 being refused.
    if (control == Failing()) {
        *why = "told to fail";
        return false;
    }
    // The line is written before the image, so a control whose image cannot be written is still
    // listed, while one refused above is not.
    std::ofstream(File("controls.txt"), std::ios::app)
        << "control 0x" << Hex(control, 8) << " " << kind << " " << Summary({data, data + size}) << "\n";
    const std::string target = kind == "bootlogo" ? "installed-bootlogo.bin" : "staged-" + kind + ".bin";
    if (!WriteAll(File(target), data, size)) {
        *why = "cannot write";
        return false;
    }
    return true;
}

void UpdateStore::SetFailing(uint32_t control) {
    if (Folder().empty())
        return;
    // Written in decimal, as ReadNumber reads it: 0x80042004 is stored as 2147753988.
    std::ofstream(File("fail.txt"), std::ios::trunc) << control << "\n";
}

uint32_t UpdateStore::Failing() const {
    return ReadNumber(File("fail.txt"));
}

void UpdateStore::SetDelayMs(uint32_t ms) {
    if (!Folder().empty())
        std::ofstream(File("delay.txt"), std::ios::trunc) << ms << "\n";
}

uint32_t UpdateStore::DelayMs() const {
    return ReadNumber(File("delay.txt"));
}

std::optional<std::vector<uint8_t>> UpdateStore::Staged(const std::string& kind) const {
    return ReadAll(File("staged-" + kind + ".bin"));
}

std::optional<std::vector<uint8_t>> UpdateStore::Installed(const std::string& kind) const {
    return ReadAll(File("installed-" + kind + ".bin"));
}

std::vector<std::string> UpdateStore::StatusLines() const {
    std::vector<std::string> lines;
    std::ifstream controls(File("controls.txt"));
    for (std::string line; std::getline(controls, line);)
        lines.push_back(line);
    // Judged before the boot lines are added, so it speaks of controls alone.
    if (lines.empty())
        lines.push_back("received nothing");
    std::ifstream boot(File("boot.txt"));
    for (std::string line; std::getline(boot, line);)
        lines.push_back(line);
    for (const char* kind : {"eboot", "logo", "image", "bootlogo"}) {
        if (auto staged = Staged(kind))
            lines.push_back(std::string("staged ") + kind + " " + Summary(*staged));
        if (auto installed = Installed(kind))
            lines.push_back(std::string("installed ") + kind + " " + Summary(*installed));
    }
    return lines;
}

std::vector<std::string> UpdateStore::BootLoad(const std::string& sectorFile) {
    std::vector<std::string> done;
    OemSectorDriver sector(sectorFile);
    std::vector<uint8_t> bytes = sector.Sector();
    // The boot logo has no entry because Take installs it at once.
    const std::pair<size_t, const char*> flags[] = {
        {kUpdateEboot, "eboot"}, {kUpdateNK, "image"}, {kUpdateLogo, "logo"}};
    bool any = false;
    for (const auto& [offset, kind] : flags) {
        if (!bytes[offset])
            continue;
        any = true;
        // The flag is cleared whether or not a staged image is there; a missing image is skipped
        // without a line in the result.
        bytes[offset] = 0;
        std::error_code ec;
        if (!Staged(kind))
            continue;
        // With byte 34 set to 1 and staged-image.bin present, the file becomes
        // installed-image.bin, replacing an earlier one, and Staged("image") is empty until the
        // next image is taken.
        fs::rename(File(std::string("staged-") + kind + ".bin"),
                   File(std::string("installed-") + kind + ".bin"), ec);
        if (!ec)
            done.push_back(std::string("boot loader installed ") + kind);
    }
    // One write covers all the flags, and a start with none set leaves the sector file alone.
    if (any)
        sector.SetSector(bytes);
    if (!done.empty() && !Folder().empty()) {
        std::ofstream log(File("boot.txt"), std::ios::app);
        for (const std::string& line : done)
            log << line << "\n";
    }
    return done;
}

} // namespace velmora::sim
