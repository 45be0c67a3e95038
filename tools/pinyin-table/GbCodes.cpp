/*
 * Holds one iconv converter from construction to destruction; both range checks go through Code,
 * whose 0 for a failed open or conversion lies below their ranges and so answers false.
 */
#include "GbCodes.h"

GbCodes::GbCodes() : m_cd(iconv_open("GB2312", "UTF-16LE")) {}

GbCodes::~GbCodes() {
    if (IsOpen())
        iconv_close(m_cd);
}

unsigned GbCodes::Code(char16_t ch) const {
    if (!IsOpen())
        return 0;
    // Low byte first, to match the UTF-16LE the converter was opened with.
    char in[2] = {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
    unsigned char out[4] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = sizeof(in), outLeft = sizeof(out);
    // Puts the converter back in its initial state, so an earlier character cannot affect this
    // one.
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return 0;
    // ASCII converts to a single byte, so 'A' gives 0 here.
    if (sizeof(out) - outLeft != 2)
        return 0;
    return (out[0] << 8) | out[1];
}

bool GbCodes::IsLevel1Hanzi(char16_t ch) const {
    unsigned code = Code(ch);
    return code >= 0xB0A1 && code <= 0xD7FE;
}

bool GbCodes::IsHanzi(char16_t ch) const {
    unsigned code = Code(ch);
    return code >= 0xB0A1 && code <= 0xF7FE;
}
