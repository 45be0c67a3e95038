// GB2312 codes of characters, from the host's converter: the tables take only characters the
// program's GBK table and its Chinese font are sure to have.
#pragma once

#include <iconv.h>

class GbCodes {
public:
    GbCodes();
    ~GbCodes();
    GbCodes(const GbCodes&) = delete;
    GbCodes& operator=(const GbCodes&) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // Lead byte * 256 + trail byte, or 0 when the character is not in GB2312.
    unsigned Code(char16_t ch) const;
    // The 3,755 most common hanzi, filed by pinyin in the standard (rows 0xB0-0xD7).
    bool IsLevel1Hanzi(char16_t ch) const;
    // Any hanzi of the standard, levels 1 and 2 (rows 0xB0-0xF7).
    bool IsHanzi(char16_t ch) const;

private:
    iconv_t m_cd;
};
