// A touch object of the touch manager: a key button, a slider, a swipe, or a receiver of the touch
// driver's raw records. Its 32-byte record tells the manager who it is and what it answers to.
#pragma once

#include "TouchMsg.h"

struct TouchSinkRecord {
    DWORD id;     // unique; the manager keeps its objects in id order
    BYTE channel; // the TouchMsg channel answered to; 1: the touch screen
    BYTE flags;   // the kind: kTouchKindButton, kTouchSinkAllRecords, kTouchKindSwipe, kTouchKindSlider
    BYTE reserved6[2];
    RECT rc;    // raw coordinates; left <= x < right, top <= y < bottom is inside
    BYTE state; // 0 idle, 1 touched, 2 moved
    BYTE reserved25[3];
    DWORD code; // the raw key code of a button or swipe, the wParam a slider posts
};
static_assert(sizeof(TouchSinkRecord) == 32, "the record is 32 bytes");

constexpr BYTE kTouchKindButton = 1;
constexpr BYTE kTouchSinkAllRecords = 2; // receives every raw record
constexpr BYTE kTouchKindSwipe = 4;
constexpr BYTE kTouchKindSlider = 8;

class CTouchDataSink {
public:
    virtual ~CTouchDataSink() = default;
    // Copies the record whole; a null record changes nothing.
    virtual void SetTouchRecord(const TouchSinkRecord* pRecord) = 0;
    virtual const TouchSinkRecord* GetTouchRecord() const = 0;
    virtual void doTouchData(const TouchMsg* pMsg) = 0;
};
