/*
 * Reduces COMMTIMEOUTS to a few plain limits, so the read and write loops need not know its
 * special combinations.
 */
#include "SerialTimeoutPlan.h"

namespace velmora {
namespace {

uint64_t Total(DWORD multiplier, DWORD constant, DWORD count) {
    // Two zeros mean no limit, not a limit of 0 ms.
    if (multiplier == 0 && constant == 0)
        return SerialTimeoutPlan::None;
    // Widened before multiplying, as 32 bits could overflow. A multiplier of 2, a constant of 100
    // and 50 bytes give 200 ms.
    return static_cast<uint64_t>(multiplier) * count + constant;
}

} // namespace

SerialTimeoutPlan SerialTimeoutPlan::ForRead(const COMMTIMEOUTS& t, DWORD count) {
    SerialTimeoutPlan plan;
    // Both special cases must be caught before the general rule, which would take MAXDWORD as an
    // ordinary interval.
    if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
        t.ReadTotalTimeoutConstant == 0) {
        plan.returnAtOnce = true;
        return plan;
    }
    if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
        t.ReadTotalTimeoutConstant > 0 && t.ReadTotalTimeoutConstant < MAXDWORD) {
        plan.returnOnFirstByte = true;
        plan.totalMs = t.ReadTotalTimeoutConstant;
        return plan;
    }
    plan.totalMs = Total(t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant, count);
    if (t.ReadIntervalTimeout != 0)
        plan.intervalMs = t.ReadIntervalTimeout;
    return plan;
}

SerialTimeoutPlan SerialTimeoutPlan::ForWrite(const COMMTIMEOUTS& t, DWORD count) {
    SerialTimeoutPlan plan;
    plan.totalMs = Total(t.WriteTotalTimeoutMultiplier, t.WriteTotalTimeoutConstant, count);
    return plan;
}

} // namespace velmora
