/*
 * Computes the CRC-32 of a firmware image, writes it as text and looks for that text in a checksum
 * file. The image is either read whole from a file or given as a buffer, and both ways meet in one
 * compare. A file that cannot be opened gives 0 just as a mismatch does, so only the log tells
 * them apart.
 */
#include "McuUpdateFile.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "base/Crc32.h"

namespace {

constexpr std::string_view kCrcTag = "CRC32: ";
constexpr size_t kCrcDigits = 8;

std::optional<std::string> ReadWholeFile(LPCWSTR path) {
    // Only a failed open gives nullopt; an empty file gives an empty string.
    FILE* file = _wfopen(path, u"rb");
    if (!file)
        return std::nullopt;
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

// The file's bytes are not terminated: the tag and the digits after it must lie within them.
bool NamesCrc(std::string_view checksumText, std::string_view crcText) {
    // The first tag decides and later ones are not looked at. substr stops at the end of the text,
    // so a file that breaks off after "CRC32: 12AB" yields four characters, which cannot equal the
    // eight of crcText.
    size_t at = checksumText.find(kCrcTag);
    if (at == std::string_view::npos)
        return false;
    return checksumText.substr(at + kCrcTag.size(), kCrcDigits) == crcText;
}

BOOL Matches(const void* data, size_t size, LPCWSTR pszChecksumFile) {
    std::optional<std::string> checksum = ReadWholeFile(pszChecksumFile);
    if (!checksum) {
        NKDbgPrintfW(u"ERROR: checksum file not found,%s\n", pszChecksumFile);
        return 0;
    }
    char crcText[kCrcDigits + 1];
    // Padding keeps the text at eight digits: 0x1A2B becomes "00001A2B". The compare is exact, so
    // lower-case digits in the checksum file do not match.
    std::snprintf(crcText, sizeof crcText, "%08X", static_cast<unsigned>(CalcCRC32(0, data, size)));
    NKDbgPrintfW(u"==>MCU CRC32 = %S\n", crcText);
    return NamesCrc(*checksum, std::string_view(crcText, kCrcDigits));
}

BOOL Check(LPCWSTR pszUpdateFile, LPCWSTR pszChecksumFile) {
    if (!pszUpdateFile || !pszChecksumFile)
        return 0;
    std::optional<std::string> update = ReadWholeFile(pszUpdateFile);
    if (!update) {
        NKDbgPrintfW(u"ERROR: update file not found,%s\n", pszUpdateFile);
        return 0;
    }
    return Matches(update->data(), update->size(), pszChecksumFile);
}

} // namespace

BOOL CheckMCUUpdateFile(LPCWSTR pszUpdateFile, LPCWSTR pszChecksumFile) {
    BOOL bRet = Check(pszUpdateFile, pszChecksumFile);
    NKDbgPrintfW(u"==>Check MCU update file valid, bRet=%d\n", bRet);
    return bRet;
}

BOOL McuUpdateBytesMatch(const void* pData, size_t size, LPCWSTR pszChecksumFile) {
    // A null buffer is accepted when the size is 0, as an empty image.
    if ((!pData && size) || !pszChecksumFile)
        return 0;
    return Matches(pData, size, pszChecksumFile);
}
