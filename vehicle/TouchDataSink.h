// A receiver of the touch driver's raw records, registered with the touch manager. Its 32-byte
// record tells the manager who it is and which records it wants.
#pragma once

#include "TouchMsg.h"

struct TouchSinkRecord {
    DWORD id;
    BYTE channel; // 1: the touch screen
    BYTE flags;   // kTouchSinkAllRecords: receives every raw record
    BYTE reserved6[2];
    RECT rc;
    BYTE reserved24[8];
};
static_assert(sizeof(TouchSinkRecord) == 32, "the record is 32 bytes");

constexpr BYTE kTouchSinkAllRecords = 2;

class CTouchDataSink {
public:
    virtual ~CTouchDataSink() = default;
    // Copies the record whole; a null record changes nothing.
    virtual void SetTouchRecord(const TouchSinkRecord* pRecord) = 0;
    virtual const TouchSinkRecord* GetTouchRecord() const = 0;
    virtual void doTouchData(const TouchMsg* pMsg) = 0;
};
