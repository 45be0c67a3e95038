// The unit's copy of the MCU's learned steering-wheel keys ("\ResidentFlash\STW\STWData.dat", 38 bytes:
// resistor network, status, then code, level and line of twelve keys) and the exchange that keeps it in
// step: the unit downloads its table when it is the keeper, else asks the MCU one key at a time.
#pragma once

#include <array>
#include <vector>

#include "windows.h"

class CCommander;

class CSteerWheelKeyData {
public:
    static constexpr int kEntries = 12;
    static constexpr int kRecordSize = 2 + 3 * kEntries;
    static constexpr BYTE kFirstCode = 32;
    // The query walks the file's twelve keys and HOME (44).
    static constexpr int kQuerySteps = 13;
    static constexpr BYTE kNotLearned = 255;
    // The count the calibration check logs is 8-bit: no more unlearned entries are kept before a learned one.
    static constexpr size_t kMaxUnlearnedEntries = 255;
    static constexpr const WCHAR* kFolder = u"\\ResidentFlash\\STW\\";
    static constexpr const WCHAR* kFile = u"\\ResidentFlash\\STW\\STWData.dat";

    struct KeyValue {
        BYTE code;
        BYTE level;
        BOOL learned;
    };
    enum QueryState : BYTE { kIdle = 0, kQuerying = 6 };

    CSteerWheelKeyData();

    static std::array<BYTE, kRecordSize> DefaultRecord();
    const std::array<BYTE, kRecordSize>& Record() const { return m_record; }
    BYTE Resistance() const { return m_record[0]; }
    BYTE Status() const { return m_record[1]; }
    void ResetRecord() { m_record = DefaultRecord(); }

    // Loads the file (writing the defaults when its folder is missing) and sends the table: 113, 112, then
    // 109/110/111 per key. TRUE when sent.
    BOOL UpdateSteerWheelValue(CCommander* pSender);
    // Item 180 while the unit keeps the table: the new network number, and the record written whole.
    void OnResistance(BYTE value);
    // One timer tick: FALSE when the loop has ended (the timer is to stop).
    BOOL QueryTick(CCommander* pSender);
    // Item 184: the queried key's level.
    void OnQueryAnswer(BYTE level);
    // Leaving or locking the page while a query waits.
    void Cancel(CCommander* pSender);
    void OnUpdateStatus(BYTE value);

    void SetStudyVersionNew(BOOL b) { m_bStudyVersionNew = b; }
    BOOL IsStudyVersionNew() const { return m_bStudyVersionNew; }
    BOOL IsMcuUpdating() const { return m_bMcuUpdating; }
    QueryState GetQueryState() const { return m_state; }
    BYTE GetStep() const { return m_step; }
    BOOL IsCalibrated() const { return m_bCalibrated; }
    const std::vector<KeyValue>& KeyValues() const { return m_keyValues; }

    void ShowKeyValue(BYTE code, BYTE level);
    void CheckCalibrate();

private:
    static BYTE CodeOfStep(int step) { return static_cast<BYTE>(kFirstCode + step); }
    BOOL WriteRecord() const;
    void LogRecord() const;

    std::array<BYTE, kRecordSize> m_record;
    BOOL m_bStudyVersionNew = 0;
    BOOL m_bMcuUpdating = 0;
    QueryState m_state = kIdle;
    BYTE m_code = 0;
    BYTE m_step = 0;
    std::vector<KeyValue> m_keyValues;
    BOOL m_bCalibrated = 0;
};
