/*
 * Escapes and delimits a packet in one pass, checking each byte against the capacity, so a full
 * buffer gives 0 and not a cut frame.
 */
#include "BcspSlip.h"

size_t SlipEncodeBcsp(const uint8_t* packet, size_t size, uint8_t* frame, size_t capacity) {
    size_t n = 0;
    auto put = [&](uint8_t b) {
        if (n >= capacity)
            return false;
        frame[n++] = b;
        return true;
    };
    if (!put(0xC0))
        return 0;
    for (size_t i = 0; i < size; ++i) {
        // The packet 01 C0 DB becomes C0 01 DB DC DB DD C0.
        bool ok = packet[i] == 0xC0   ? put(0xDB) && put(0xDC)
                  : packet[i] == 0xDB ? put(0xDB) && put(0xDD)
                                      : put(packet[i]);
        if (!ok)
            return 0;
    }
    return put(0xC0) ? n : 0;
}
