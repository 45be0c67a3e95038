/*
 * Picks one frequency bit in two passes over a preference table: an exact rate match first, then
 * the first supported entry.
 */
#include "SbcRateChoice.h"

uint8_t ChooseSbcFrequency(uint8_t supported, uint32_t samplesPerSec) {
    struct Choice {
        uint8_t bit;
        uint32_t rate;
    };
    static const Choice kOrder[] = {{kSbc44k, 44100}, {kSbc48k, 48000}, {kSbc32k, 32000}, {kSbc16k, 16000}};
    for (const Choice& c : kOrder)
        if ((supported & c.bit) && samplesPerSec == c.rate)
            return c.bit;
    // With 0x30 supported, 48000 has already returned 0x10, while 22050 ends here with 0x20.
    for (const Choice& c : kOrder)
        if (supported & c.bit)
            return c.bit;
    return 0;
}
