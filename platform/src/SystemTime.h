// Wall time of the program, in the calendar's 100 ns units since 1 January 1601.
#pragma once

#include <cstdint>

#include "Calendar.h"

namespace velmora {

class SystemTime : public Calendar {
public:
    // The host's UTC plus the program's offset (kept per data root). Under the manual clock it moves with
    // the clock.
    static int64_t NowUtc();
    // Moves the program's offset so that NowUtc() reads utc now; the host clock is untouched.
    static void SetNowUtc(int64_t utc);
    // The program's offset that would make NowUtc() read utc now.
    static int64_t OffsetFor(int64_t utc);

private:
    static int64_t BaseUtc();
};

} // namespace velmora
