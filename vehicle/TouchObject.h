// The base of the touch keys: keeps its record, and does nothing with a touch until a kind says so.
#pragma once

#include "TouchDataSink.h"

class CTouchObject : public CTouchDataSink {
public:
    CTouchObject() = default;
    explicit CTouchObject(const TouchSinkRecord& record) : m_record(record) {}

    void SetTouchRecord(const TouchSinkRecord* pRecord) override;
    const TouchSinkRecord* GetTouchRecord() const override { return &m_record; }
    void doTouchData(const TouchMsg*) override {}

    virtual void OnTouchDown(POINT) {}
    virtual void OnTouchUp(POINT, BOOL) {}
    virtual void OnTouchMove(POINT) {}

protected:
    TouchSinkRecord m_record = {};
};
