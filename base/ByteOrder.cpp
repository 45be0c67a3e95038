/*
 * Assembles 2-byte or 4-byte unsigned values from a byte cursor, working byte by byte so neither
 * alignment nor the machine's own order matters.
 */
#include "ByteOrder.h"

namespace {

unsigned int ReadByOrder(const BYTE** cursor, int byteOrder, BOOL advance, int width, bool zeroIsIntel) {
    if (!cursor || !*cursor)
        return 0;
    const BYTE* p = *cursor;
    unsigned int value = 0;
    // Starts at the last byte, so 12 34 (hex) gives 0x3412; the other branch gives 0x1234.
    if (byteOrder == kByteOrderIntel || (zeroIsIntel && byteOrder == 0)) {
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | p[i];
    } else if (byteOrder == kByteOrderMotorola) {
        for (int i = 0; i < width; ++i)
            value = (value << 8) | p[i];
    }
    // The caller must ensure that enough bytes remain.
    if (advance)
        *cursor = p + width;
    return value;
}

} // namespace

unsigned short ReadUInt16ByOrder(const BYTE** cursor, int byteOrder, BOOL advance) {
    return static_cast<unsigned short>(ReadByOrder(cursor, byteOrder, advance, 2, true));
}

unsigned int ReadUInt32ByOrder(const BYTE** cursor, int byteOrder, BOOL advance) {
    return ReadByOrder(cursor, byteOrder, advance, 4, false);
}
