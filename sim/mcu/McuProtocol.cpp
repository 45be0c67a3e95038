/*
 * Runs the simulated MCU's side of the serial line. OnBytes decodes what arrives and passes each
 * frame through the handshake, CAN, update, kept-value, steering-wheel and tuner steps, gathering
 * their answers in that order before the frame is recorded. Delayed answers go to a queue that
 * TakeDueAnswers empties, and a scan's later reports come from AdvanceTuner; both need calling
 * with the current time, which the wake callback prompts. The state items link the steps: what one
 * of them stores there shows in the next full state package.
 */
#include "sim/mcu/McuProtocol.h"

#include "sim/mcu/McuWire.h"
#include "velmora/Clock.h"

namespace velmora::sim {

McuProtocol::McuProtocol() {
    m_items[kMainVolumeItem] = kStoredVolume;
    m_items[kVersionLowItem] = kVersionLow;
    m_items[kVersionHighItem] = kVersionHigh;
    for (uint8_t item : {46, 47, 50})
        m_items[item] = kCentre;
    std::string error;
    m_tuner.LoadAir(TunerAir::DefaultText(), &error);
}

std::vector<uint8_t> McuProtocol::OnBytes(const uint8_t* data, size_t size) {
    std::vector<uint8_t> answer;
    for (McuShellFrame& frame : m_decoder.Feed(data, size)) {
        // Only a good handshake asks for the state; a damaged one is ignored, as the MCU does.
        if (m_answering && frame.kind == McuShellFrame::Kind::Handshake && frame.sumOk &&
            frame.value == 0x01) {
            // The package goes in before the firmware step runs, so the update's readiness item
            // follows it.
            const auto package = StatePackage();
            answer.insert(answer.end(), package.begin(), package.end());
        }
        // The shell's own answer to the box decodes as CanAnswer and gets no FF, so the two do not
        // acknowledge each other's answers.
        if (m_canBoxAck && frame.kind == McuShellFrame::Kind::CanBus && frame.sumOk) {
            const auto ack = McuWire::Payload(McuWire::kCanBus, {0xFF});
            answer.insert(answer.end(), ack.begin(), ack.end());
        }
        const McuFirmwareUpdate::Answer update =
            m_answering ? m_firmware.OnFrame(frame, m_items.data()) : McuFirmwareUpdate::Answer{};
        if (update.delayMs && !update.bytes.empty())
            m_held.push_back({Clock::NowMs() + update.delayMs, update.bytes});
        else
            answer.insert(answer.end(), update.bytes.begin(), update.bytes.end());
        // A request the firmware update has handled must not get a second item 255 from here.
        if (!update.handled)
            AnswerUpdateRequest(frame, &answer);
        // Runs for a silent MCU too: it still keeps the values it is sent.
        KeepValue(frame);
        AnswerSteerWheel(frame, &answer);
        if (m_answering && frame.kind == McuShellFrame::Kind::Command && frame.sumOk) {
            const auto reports = TunerAnswer(frame);
            if (m_delayMs && !reports.empty())
                m_held.push_back({Clock::NowMs() + m_delayMs, reports});
            else
                answer.insert(answer.end(), reports.begin(), reports.end());
        }
        // Must stay last, since the frame is moved away. Damaged frames and junk are recorded too.
        Record(std::move(frame));
    }
    if ((m_tuner.Scanning() || !m_held.empty()) && m_tunerWake)
        m_tunerWake();
    return answer;
}

std::vector<uint8_t> McuProtocol::TunerAnswer(const McuShellFrame& frame) {
    // OnCommand runs first and its short items lead; the long reports are collected after it and
    // follow them.
    auto bytes = TunerFrames(m_tuner.OnCommand(frame.id, frame.value, Clock::NowMs()));
    for (const McuTuner::LongReport& r : m_tuner.TakeLongReports()) {
        const auto f = McuWire::LongItem(r.item, r.body);
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    return bytes;
}

std::vector<uint8_t> McuProtocol::TakeDueAnswers(uint64_t nowMs) {
    std::vector<uint8_t> bytes;
    // Only the front is looked at, so answers leave in the order they were queued even when their
    // delays differ: one due at 300 behind one due at 500 waits until 500.
    while (!m_held.empty() && m_held.front().first <= nowMs) {
        // Answers that come due while the MCU is silent are dropped, not kept for later.
        if (m_answering)
            bytes.insert(bytes.end(), m_held.front().second.begin(), m_held.front().second.end());
        m_held.pop_front();
    }
    return bytes;
}

std::vector<uint8_t> McuProtocol::AdvanceTuner(uint64_t nowMs) {
    // The tuner advances even while the MCU is silent, so a scan runs on and only its reports are
    // lost.
    const auto reports = m_tuner.Advance(nowMs);
    return m_answering ? TunerFrames(reports) : std::vector<uint8_t>{};
}

std::vector<uint8_t> McuProtocol::TunerFrames(const std::vector<McuTuner::Report>& reports) const {
    std::vector<uint8_t> bytes;
    for (const auto& [item, value] : reports) {
        const auto frame = McuWire::Item(item, value);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// With item 255 at 0, a request of 1 is answered with 1 under Accept and with 0 under Refuse,
// which leaves the item alone.
void McuProtocol::AnswerUpdateRequest(const McuShellFrame& frame, std::vector<uint8_t>* answer) {
    if (!m_answering || frame.kind != McuShellFrame::Kind::Command || !frame.sumOk ||
        frame.id != kUpdateCommand || m_updateAnswer == UpdateAnswer::Silent)
        return;
    if (m_updateAnswer == UpdateAnswer::Accept)
        m_items[kUpdateStatusItem] = frame.value;
    const auto item = McuWire::Item(kUpdateStatusItem, m_items[kUpdateStatusItem]);
    answer->insert(answer->end(), item.begin(), item.end());
}

void McuProtocol::KeepValue(const McuShellFrame& frame) {
    if (frame.kind != McuShellFrame::Kind::Command || !frame.sumOk)
        return;
    // Loudness, subwoofer, balance, fader, handbrake test and illumination, command to item.
    static constexpr std::pair<uint8_t, uint8_t> kKept[] = {{44, 52}, {52, 50}, {48, 46},
                                                            {49, 47}, {37, 22}, {38, 23}};
    // Command 48 with value 3 sets item 46 to 3, for example. No frame answers it.
    for (auto [command, item] : kKept)
        if (frame.id == command)
            m_items[item] = frame.value;
}

void McuProtocol::AnswerSteerWheel(const McuShellFrame& frame, std::vector<uint8_t>* answer) {
    if (frame.kind != McuShellFrame::Kind::Command || !frame.sumOk)
        return;
    // The steering-wheel part sees the command before the silence check, so it stays in step with
    // the shell; the item changes only when an answer goes out.
    const auto reply = m_steerWheel.OnCommand(frame.id, frame.value);
    if (!reply || !m_answering)
        return;
    m_items[reply->first] = reply->second;
    const auto item = McuWire::Item(reply->first, reply->second);
    answer->insert(answer->end(), item.begin(), item.end());
}

std::vector<uint8_t> McuProtocol::StatePackage() const {
    return McuWire::FullState(m_items.data());
}

void McuProtocol::Record(McuShellFrame frame) {
    frame.timeMs = Clock::NowMs();
    m_frames.push_back(std::move(frame));
    // One frame is added per call, so dropping one is enough to hold the limit.
    if (m_frames.size() > kMaxFrames)
        m_frames.pop_front();
}

} // namespace velmora::sim
