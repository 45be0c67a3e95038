// The version record our libraries carry, as GetFileVersionInfo hands it out: the tag "VLMRVER1", the
// record's length (u32, little-endian, tag included), the fixed information (52 bytes), language and
// code page (u16 each), the number of texts (u16), then per text its name's length in characters
// (u16), the name (UTF-16, no NUL), the value's length with its NUL (u16) and the value (UTF-16).
// A library embeds one with VELMORA_VERSION_RECORD.
#pragma once

#include <cstdint>

#include "winver.h"

namespace velmora {

template <unsigned NameChars, unsigned ValueChars> struct __attribute__((packed)) EmbeddedVersionRecord {
    char tag[8];
    uint32_t length;
    VS_FIXEDFILEINFO fixed;
    uint16_t language;
    uint16_t codePage;
    uint16_t count;
    uint16_t nameChars;
    char16_t name[NameChars];
    uint16_t valueChars;
    char16_t value[ValueChars];
};

} // namespace velmora

// One text: the product version as a literal ("1.14.0.0") and its four numbers.
#define VELMORA_VERSION_RECORD(symbol, text, a, b, c, d)                                                     \
    extern "C" __attribute__((used, visibility("default")))                                                  \
    const velmora::EmbeddedVersionRecord<14, sizeof(u"" text) / 2>                                           \
        symbol = {{'V', 'L', 'M', 'R', 'V', 'E', 'R', '1'},                                                  \
                  sizeof(velmora::EmbeddedVersionRecord<14, sizeof(u"" text) / 2>),                          \
                  {VS_FFI_SIGNATURE, 0x10000, (a) << 16 | (b), (c) << 16 | (d), (a) << 16 | (b),             \
                   (c) << 16 | (d), 0x3F, 0, 4, 2, 0, 0, 0},                                                 \
                  0x0409,                                                                                    \
                  1252,                                                                                      \
                  1,                                                                                         \
                  14,                                                                                        \
                  {'P', 'r', 'o', 'd', 'u', 'c', 't', 'V', 'e', 'r', 's', 'i', 'o', 'n'},                    \
                  sizeof(u"" text) / 2,                                                                      \
                  u"" text}
