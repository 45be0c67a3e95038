/*
 * Checks how the touch manager hands driver records to its sinks and how it turns status
 * characters into touch phases. Recording sinks note the x of each record they hear and, through a
 * list they can share, the order in which they were called. The manager is a process-wide
 * singleton, so its sinks and its touching flag carry over from one test to the next. For that
 * reason the tests unregister their stack-allocated sinks before returning, and the phase test
 * first brings the flag to a known state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vehicle/TouchManager.h"

namespace {

class RecordingSink : public CTouchDataSink {
public:
    explicit RecordingSink(BYTE flags, DWORD id = 0, std::vector<DWORD>* pCalls = nullptr)
        : m_pCalls(pCalls) {
        // The flags and id must be in place before Register, since the manager reads them through
        // GetTouchRecord().
        m_record.flags = flags;
        m_record.id = id;
    }
    void SetTouchRecord(const TouchSinkRecord* pRecord) override { m_record = *pRecord; }
    const TouchSinkRecord* GetTouchRecord() const override { return &m_record; }
    void doTouchData(const TouchMsg* pMsg) override {
        xs.push_back(pMsg->x);
        if (m_pCalls)
            m_pCalls->push_back(m_record.id);
    }

    std::vector<LONG> xs;

private:
    TouchSinkRecord m_record = {};
    std::vector<DWORD>* m_pCalls;
};

TouchMsg Touch(LONG x) {
    TouchMsg msg = {};
    msg.status = '/';
    msg.channel = 1;
    msg.x = x;
    return msg;
}

} // namespace

TEST(TouchManager, OnlySinksAskingForEveryRecordGetThem) {
    CTouchManager* manager = CTouchManager::GetInstance();
    RecordingSink all(kTouchSinkAllRecords, 1), keysOnly(0, 2);
    EXPECT_EQ(manager->Register(&all), 1);
    EXPECT_EQ(manager->Register(&keysOnly), 1);
    // Registering a sink that is already there still returns 1; only the null pointer gets 0.
    EXPECT_EQ(manager->Register(&all), 1) << "registering again keeps one entry";
    EXPECT_EQ(manager->Register(nullptr), 0);
    TouchMsg first = Touch(10), second = Touch(20);
    manager->OnTouchMsg(&first);
    manager->OnTouchMsg(&second);
    manager->OnTouchMsg(nullptr);
    EXPECT_EQ(all.xs, (std::vector<LONG>{10, 20}));
    // Without the all-records flag a sink hears nothing from this path, although it was registered
    // successfully.
    EXPECT_TRUE(keysOnly.xs.empty());
    manager->Unregister(&all);
    manager->OnTouchMsg(&first);
    EXPECT_EQ(all.xs.size(), 2u) << "an unregistered sink hears nothing more";
    manager->Unregister(&keysOnly);
}

TEST(TouchManager, SinksAreKeyedAndCalledByTheIdOfTheirRecord) {
    CTouchManager* manager = CTouchManager::GetInstance();
    std::vector<DWORD> calls;
    RecordingSink seven(kTouchSinkAllRecords, 7, &calls), three(kTouchSinkAllRecords, 3, &calls),
        otherSeven(kTouchSinkAllRecords, 7, &calls), five(kTouchSinkAllRecords, 5, &calls);
    // Registered as 7, 3, 7, 5 but called as 3, 5, 7: the order comes from the ids, not from
    // registration. The second 7 also gets 1 from Register, so the return value doesn't tell that
    // a sink was left out.
    for (RecordingSink* sink : {&seven, &three, &otherSeven, &five})
        EXPECT_EQ(manager->Register(sink), 1);
    EXPECT_EQ(manager->GetSinkCount(), 3);
    TouchMsg msg = Touch(1);
    manager->OnTouchMsg(&msg);
    EXPECT_EQ(calls, (std::vector<DWORD>{3, 5, 7}));
    EXPECT_TRUE(otherSeven.xs.empty()) << "an id already present keeps its first sink";
    EXPECT_EQ(seven.xs.size(), 1u);
    for (RecordingSink* sink : {&seven, &three, &otherSeven, &five})
        manager->Unregister(sink);
    EXPECT_EQ(manager->GetSinkCount(), 0);
}

TEST(TouchManager, RecordLayoutIsTheDriversOne) {
    TouchMsg msg = {};
    // The numbers are little-endian 32-bit values: x at offset 8 is 0x0320 = 800 and y at offset
    // 12 is 0x01E0 = 480. The status is byte 1 and the channel byte 2; the bytes not listed are
    // zero.
    const BYTE bytes[36] = {0, '/', 1, 0, 0, 0, 0, 0, 0x20, 0x03, 0, 0, 0xE0, 0x01, 0, 0};
    static_assert(sizeof bytes == sizeof msg);
    std::memcpy(&msg, bytes, sizeof msg);
    EXPECT_EQ(msg.status, '/');
    EXPECT_EQ(msg.channel, 1);
    EXPECT_EQ(msg.x, 800);
    EXPECT_EQ(msg.y, 480);
}

TEST(TouchManager, ClassifiesTheDriversStatusCharacters) {
    struct Case {
        // Only '.' depends on the flag here: it starts a touch when none is under way and is a
        // move otherwise. '/' is a press either way, and an unlisted character such as 'a' during
        // a touch counts as a move.
        BYTE status;
        BOOL bTouching;
        TouchPhase phase;
    } cases[] = {
        {'/', FALSE, TOUCH_PHASE_DOWN}, {'/', TRUE, TOUCH_PHASE_DOWN}, {'.', FALSE, TOUCH_PHASE_DOWN},
        {'.', TRUE, TOUCH_PHASE_MOVE},  {' ', TRUE, TOUCH_PHASE_UP},   {'"', TRUE, TOUCH_PHASE_UP},
        {'O', TRUE, TOUCH_PHASE_UP},    {0xFF, TRUE, TOUCH_PHASE_UP},  {'a', TRUE, TOUCH_PHASE_MOVE},
        {' ', FALSE, TOUCH_PHASE_UP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTouchManager::Classify(c.status, c.bTouching), c.phase) << c.status << " " << c.bTouching;
}

TEST(TouchManager, FollowsATouchAcrossRecords) {
    CTouchManager* manager = CTouchManager::GetInstance();
    struct Step {
        BYTE status;
        TouchPhase phase;
    } steps[] = {{'O', TOUCH_PHASE_UP}, // the flag is process-wide: start from no touch
                 {'.', TOUCH_PHASE_DOWN},
                 {'.', TOUCH_PHASE_MOVE},
                 {'O', TOUCH_PHASE_UP},
                 {'.', TOUCH_PHASE_DOWN}};
    // The same '.' is a press, then a move, then a press again after the 'O', because each record
    // updates the flag that the next one is classified with.
    for (const Step& s : steps) {
        TouchMsg msg = Touch(1);
        msg.status = s.status;
        manager->OnTouchMsg(&msg);
        EXPECT_EQ(manager->GetLastPhase(), s.phase) << s.status;
    }
}
