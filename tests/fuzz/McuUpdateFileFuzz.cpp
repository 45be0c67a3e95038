// Writes arbitrary bytes as an MCU update file and its checksum file on the USB drive and checks them.
// Besides memory faults it traps when the check passes without the checksum file naming the update's
// CRC-32 after "CRC32: ", fails when the first such tag names it, fails for the checksum file made for the
// update, or when the CRC-32 differs from the bitwise one or does not chain.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "base/Crc32.h"
#include "FuzzInput.h"
#include "FuzzRoot.h"
#include "shell/McuUpdateFile.h"

namespace {

constexpr std::string_view kTag = "CRC32: ";

DWORD BitwiseCrc32(std::string_view bytes) {
    DWORD crc = 0xFFFFFFFF;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

void Write(const char* name, std::string_view bytes) {
    std::ofstream(FuzzRoot() / "USB Disk" / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

BOOL Check(std::string_view update, std::string_view checksum) {
    Write("MCU.bin", update);
    Write("MCU.crc", checksum);
    return CheckMCUUpdateFile(u"\\USB Disk\\MCU.bin", u"\\usb disk\\mcu.crc");
}

bool NamedAfter(std::string_view checksum, size_t tag, std::string_view digits) {
    return tag != std::string_view::npos && checksum.substr(tag + kTag.size(), digits.size()) == digits;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::filesystem::create_directories(FuzzRoot() / "USB Disk");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const size_t split = in.Word();
    std::string_view rest(reinterpret_cast<const char*>(data) + (size - in.Left()), in.Left());
    std::string_view update = rest.substr(0, split), checksum = rest.substr(update.size());

    const DWORD crc = CalcCRC32(0, update.data(), update.size());
    const size_t half = update.size() / 2;
    if (crc != BitwiseCrc32(update) ||
        CalcCRC32(CalcCRC32(0, update.data(), half), update.data() + half, update.size() - half) != crc)
        __builtin_trap();
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(crc));

    const BOOL valid = Check(update, checksum);
    bool namedSomewhere = false;
    for (size_t at = checksum.find(kTag); at != std::string_view::npos; at = checksum.find(kTag, at + 1))
        namedSomewhere |= NamedAfter(checksum, at, digits);
    if ((valid && !namedSomewhere) || (!valid && NamedAfter(checksum, checksum.find(kTag), digits)))
        __builtin_trap();
    if (!Check(update, std::string(kTag) + digits + "\r\n"))
        __builtin_trap();
    return 0;
}
