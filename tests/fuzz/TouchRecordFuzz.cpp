// Registers sinks with arbitrary records and hands arbitrary 36-byte driver records to the touch manager.
// Besides memory faults it traps when a record reaches a sink that did not ask for every record or
// arrives changed, out of the sinks' id order or not at all, when a second sink of an id is kept, or
// when a record's phase is not the one its status byte names. A move leaves the touch as it was: a '.'
// after a stray move still starts one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "FuzzInput.h"
#include "vehicle/TouchManager.h"

namespace {

constexpr int kMaxSinks = 4;
constexpr int kMaxRecords = 64;

std::vector<DWORD> g_delivered; // the sink ids in the order one record reached them

class RecordingSink : public CTouchDataSink {
public:
    explicit RecordingSink(bool hasRecord) : m_hasRecord(hasRecord) {}
    void SetTouchRecord(const TouchSinkRecord* pRecord) override {
        if (pRecord)
            m_record = *pRecord;
    }
    const TouchSinkRecord* GetTouchRecord() const override { return m_hasRecord ? &m_record : nullptr; }
    void doTouchData(const TouchMsg* pMsg) override {
        received.emplace_back(*pMsg);
        g_delivered.push_back(m_record.id);
    }

    std::vector<TouchMsg> received;

private:
    bool m_hasRecord;
    TouchSinkRecord m_record = {};
};

// Input: a sink count, per sink its id, its flags and whether it has a record at all.
std::vector<std::unique_ptr<RecordingSink>> RegisterSinks(FuzzInput& in, std::vector<RecordingSink*>* fed) {
    CTouchManager* manager = CTouchManager::GetInstance();
    std::vector<std::unique_ptr<RecordingSink>> sinks;
    std::set<DWORD> ids;
    const int count = in.Byte() % (kMaxSinks + 1);
    for (int i = 0; i < count; ++i) {
        TouchSinkRecord record = {};
        record.id = in.Byte() % 8;
        record.flags = in.Byte();
        auto sink = std::make_unique<RecordingSink>(!(record.flags & 0x80));
        sink->SetTouchRecord(&record);
        const DWORD id = sink->GetTouchRecord() ? record.id : 0;
        if (!manager->Register(sink.get()))
            __builtin_trap();
        if (ids.insert(id).second && sink->GetTouchRecord() && (record.flags & kTouchSinkAllRecords))
            fed->push_back(sink.get());
        sinks.push_back(std::move(sink));
    }
    if (manager->Register(nullptr) || manager->GetSinkCount() != static_cast<int>(ids.size()))
        __builtin_trap();
    return sinks;
}

TouchPhase Expected(BYTE status, bool touching) {
    if (status == ' ' || status == '"' || status == 'O' || status == 0xFF)
        return TOUCH_PHASE_UP;
    if (status == '/' || (status == '.' && !touching))
        return TOUCH_PHASE_DOWN;
    return TOUCH_PHASE_MOVE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTouchManager* manager = CTouchManager::GetInstance();
    // An end record with nobody listening: no touch is down when the input starts.
    TouchMsg end = {};
    end.status = 0xFF;
    manager->OnTouchMsg(&end);

    FuzzInput in(data, size);
    std::vector<RecordingSink*> fed;
    std::vector<std::unique_ptr<RecordingSink>> sinks = RegisterSinks(in, &fed);
    std::vector<TouchMsg> sent;
    bool touching = false;
    for (int i = 0; i < kMaxRecords && in.Left() >= sizeof(TouchMsg); ++i) {
        TouchMsg msg;
        std::memcpy(&msg, in.Bytes(sizeof msg).data(), sizeof msg);
        g_delivered.clear();
        manager->OnTouchMsg(&msg);
        const TouchPhase phase = Expected(msg.status, touching);
        if (phase != TOUCH_PHASE_MOVE)
            touching = phase == TOUCH_PHASE_DOWN;
        if (manager->GetLastPhase() != phase || g_delivered.size() != fed.size())
            __builtin_trap();
        for (size_t k = 1; k < g_delivered.size(); ++k)
            if (g_delivered[k - 1] >= g_delivered[k])
                __builtin_trap();
        sent.push_back(msg);
    }
    for (const auto& sink : sinks) {
        const bool wanted = std::find(fed.begin(), fed.end(), sink.get()) != fed.end();
        if (sink->received.size() != (wanted ? sent.size() : 0))
            __builtin_trap();
        for (size_t k = 0; wanted && k < sent.size(); ++k)
            if (std::memcmp(&sink->received[k], &sent[k], sizeof(TouchMsg)) != 0)
                __builtin_trap();
        manager->Unregister(sink.get());
    }
    if (manager->GetSinkCount() != 0)
        __builtin_trap();
    return 0;
}
