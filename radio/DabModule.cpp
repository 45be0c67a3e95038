/*
 * An option call changes the shared state, sends its frames and then saves the configuration. Each
 * frame needs a free request slot and room in the transmit queue, and it holds its slot until
 * OnAnswer names its sequence number or the timeout passes. A refused frame is logged and not
 * retried, and the option stays changed.
 */
#include "DabModule.h"

#include <cstring>
#include <mutex>

#include "DabFrame.h"
#include "windebug.h"

namespace {

struct Request {
    DWORD dwSentTick;
    WORD wSeq; // 0: free
    DWORD dwParamId;
};

struct DabState {
    std::mutex lock;
    BYTE serviceLink = 0, lBand = 0, ta = 0;
    // Starts at 1 because a sequence number of 0 marks a free request slot.
    WORD nextSeq = 1;
    Request requests[CDabModule::kRequestSlots] = {};
    DabTransmitQueue* queue = nullptr;
    DabSaveCallback save = nullptr;
    DabStatusCallback status = nullptr;
};

DabState& State() {
    static DabState state;
    return state;
}

// A slot is free once answered, or once its answer is overdue.
Request* FreeSlot(DabState& s) {
    const DWORD now = GetTickCount();
    for (Request& r : s.requests) {
        // Unsigned subtraction stays right when the tick counter wraps: sent at 0xFFFFFF00 and
        // checked at 0x00000100 gives 512 ms, which is overdue.
        if (r.wSeq && now - r.dwSentTick >= CDabModule::kRequestTimeoutMs)
            r.wSeq = 0;
        if (!r.wSeq)
            return &r;
    }
    return nullptr;
}

bool Enqueue(DabState& s, const std::vector<BYTE>& entry) {
    DabTransmitQueue* q = s.queue;
    // Refuses when no usable queue is attached, when the ring is full or when the framed entry is
    // larger than a slot. Nothing has been written by then.
    if (!q || !q->pSlots || !q->wCapacity || q->wCount >= q->wCapacity || entry.size() > q->wSlotSize)
        return false;
    BYTE* slot = q->pSlots + static_cast<size_t>(q->wWriteIndex) * q->wSlotSize;
    // Clears the whole slot so that a short entry is not followed by the tail of an earlier one.
    std::memset(slot, 0, q->wSlotSize);
    std::memcpy(slot, entry.data(), entry.size());
    q->wWriteIndex = static_cast<WORD>((q->wWriteIndex + 1) % q->wCapacity);
    ++q->wCount;
    return true;
}

// Under the lock.
bool Send(DabState& s, CDabFrame::PacketType type, DWORD id, const std::vector<BYTE>& data) {
    Request* slot = FreeSlot(s);
    if (!slot) {
        NKDbgPrintfW(u"===DAB frame 0x%08x dropped: no request slot\r\n", static_cast<unsigned>(id));
        return false;
    }
    const WORD seq = s.nextSeq;
    // Wraps from 0xFFFF to 1, passing over 0. A number is used up even if the queue then refuses
    // the frame.
    s.nextSeq = s.nextSeq == 0xFFFF ? 1 : static_cast<WORD>(s.nextSeq + 1);
    if (!Enqueue(s, CDabFrame::Slip(CDabFrame::Parameter(seq, type, id, data), seq))) {
        NKDbgPrintfW(u"===DAB frame 0x%08x dropped: the transmit queue refused it\r\n",
                     static_cast<unsigned>(id));
        return false;
    }
    *slot = {GetTickCount(), seq, id};
    return true;
}

// Copies in the host's byte order, unlike the big-endian frames, and needs no alignment of the
// target.
void PutWord(BYTE* p, DWORD v) {
    std::memcpy(p, &v, 4);
}

void SaveConfig(DabState& s) {
    if (!s.save)
        return;
    // The block is zero apart from the three option words; the last of them ends at byte 4904 of
    // 4908.
    std::vector<BYTE> block(CDabModule::kConfigBlockBytes, 0);
    PutWord(&block[4892], s.lBand ? CDabModule::kOptionMark : 0);
    PutWord(&block[4896], s.serviceLink == 3 ? CDabModule::kOptionMark : 0);
    PutWord(&block[4900], s.ta ? CDabModule::kOptionMark : 0);
    s.save(CDabModule::kConfigBlockBytes, block.data());
}

} // namespace

BOOL CDabModule::SetDabServiceLink(BOOL bOn) {
    DabState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.serviceLink = bOn ? 3 : 0;
    const BYTE v = bOn ? 1 : 0;
    bool ok = Send(s, CDabFrame::kData, 0x02141400, {v});
    // The callbacks run with the lock held and must not call CDabModule, as std::mutex is not
    // recursive.
    if (s.status) {
        const BYTE status[40] = {};
        s.status(0, status);
    }
    // Send stands left of && so that this frame goes out even if an earlier one failed; ok still
    // ends up false.
    ok = Send(s, CDabFrame::kByte, 0x02200100, {v}) && ok;
    ok = Send(s, CDabFrame::kByte, 0x02200300, {v}) && ok;
    SaveConfig(s);
    return ok;
}

BOOL CDabModule::ToggleDabLBand() {
    DabState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.lBand = !s.lBand;
    // The data byte is 5 with the L-band on and 2 with it off.
    const bool ok = Send(s, CDabFrame::kData, 0x02040000, {static_cast<BYTE>(s.lBand ? 5 : 2)});
    SaveConfig(s);
    return ok;
}

BOOL CDabModule::ToggleDabTA() {
    DabState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.ta = !s.ta;
    const bool ok = Send(s, CDabFrame::kData, 0x02160100,
                         s.ta ? std::vector<BYTE>{0, 0, 0x07, 0xFF} : std::vector<BYTE>{0, 0, 0, 0});
    SaveConfig(s);
    return ok;
}

BOOL CDabModule::GetDabServiceLink(BYTE* pValue) {
    std::lock_guard<std::mutex> hold(State().lock);
    *pValue = State().serviceLink;
    return 1;
}

BOOL CDabModule::GetDabLBand(BYTE* pValue) {
    std::lock_guard<std::mutex> hold(State().lock);
    *pValue = State().lBand;
    return 1;
}

BOOL CDabModule::GetDabTA(BYTE* pValue) {
    std::lock_guard<std::mutex> hold(State().lock);
    *pValue = State().ta;
    return 1;
}

// Only the pointers are kept, so the queue must stay alive until it is detached.
void CDabModule::AttachLink(DabTransmitQueue* pQueue, DabSaveCallback pfnSave, DabStatusCallback pfnStatus) {
    std::lock_guard<std::mutex> hold(State().lock);
    State().queue = pQueue;
    State().save = pfnSave;
    State().status = pfnStatus;
}

// Sequence 0 is ignored because it would match the free slots; a number no slot holds changes
// nothing.
void CDabModule::OnAnswer(WORD wSeq) {
    std::lock_guard<std::mutex> hold(State().lock);
    for (Request& r : State().requests)
        if (wSeq && r.wSeq == wSeq)
            r.wSeq = 0;
}

void CDabModule::Reset() {
    DabState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.serviceLink = s.lBand = s.ta = 0;
    s.nextSeq = 1;
    // Zeroed requests have sequence 0, which makes every slot free.
    std::memset(s.requests, 0, sizeof s.requests);
    s.queue = nullptr;
    s.save = nullptr;
    s.status = nullptr;
}
