/*
 * Builds a skin file in memory, low byte first in every number. Records are turned into bytes as
 * they are added, while the header is written only in GetBytes, from the name and count held by
 * then. So SetName and AddRecord can come in either order.
 */
#include "SkinFileWriter.h"

#include "SkinFile.h"

namespace {

void PutU32(std::vector<BYTE>* out, DWORD value) {
    for (int shift = 0; shift < 32; shift += 8)
        out->push_back(static_cast<BYTE>(value >> shift));
}

} // namespace

BOOL CSkinFileWriter::SetName(const std::u16string& name) {
    if (name.size() > CSkinFile::kMaxNameLength)
        return FALSE;
    m_strName = name;
    return TRUE;
}

BOOL CSkinFileWriter::AddRecord(int id, int bytesPerPixel, int width, int height, const BYTE* pixels,
                                size_t pixelBytes) {
    if (bytesPerPixel < 2 || bytesPerPixel > 4 || width <= 0 || height <= 0 || !pixels)
        return FALSE;
    unsigned long long need = static_cast<unsigned long long>(width) *
                              static_cast<unsigned long long>(height) *
                              static_cast<unsigned long long>(bytesPerPixel);
    if (need > pixelBytes)
        return FALSE;
    PutU32(&m_records, static_cast<DWORD>(id));
    PutU32(&m_records, static_cast<DWORD>(bytesPerPixel));
    PutU32(&m_records, static_cast<DWORD>(width));
    PutU32(&m_records, static_cast<DWORD>(height));
    // Spare bytes in the caller's buffer are left out: 10 x 2 pixels of 3 bytes take 60 bytes.
    m_records.insert(m_records.end(), pixels, pixels + need);
    ++m_nCount;
    return TRUE;
}

std::vector<BYTE> CSkinFileWriter::GetBytes() const {
    std::vector<BYTE> out(CSkinFile::kNameOffset, 0);
    for (char16_t c : m_strName) {
        out.push_back(static_cast<BYTE>(c));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    // Zeros fill the name field; at most 31 characters take 62 of its 64 bytes, so a zero
    // character ends it.
    out.resize(CSkinFile::kCountOffset, 0);
    PutU32(&out, m_nCount);
    out.insert(out.end(), m_records.begin(), m_records.end());
    return out;
}
