#include "sim/mcu/McuProtocol.h"

#include "sim/mcu/McuWire.h"
#include "velmora/Clock.h"

namespace velmora::sim {

std::vector<uint8_t> McuProtocol::OnBytes(const uint8_t* data, size_t size) {
    std::vector<uint8_t> answer;
    for (McuShellFrame& frame : m_decoder.Feed(data, size)) {
        // Only a good handshake asks for the state; a damaged one is ignored, as the MCU does.
        if (m_answering && frame.kind == McuShellFrame::Kind::Handshake && frame.sumOk &&
            frame.value == 0x01) {
            const auto package = StatePackage();
            answer.insert(answer.end(), package.begin(), package.end());
        }
        if (m_canBoxAck && frame.kind == McuShellFrame::Kind::CanBus && frame.sumOk) {
            const auto ack = McuWire::Payload(McuWire::kCanBus, {0xFF});
            answer.insert(answer.end(), ack.begin(), ack.end());
        }
        AnswerUpdateRequest(frame, &answer);
        Record(std::move(frame));
    }
    return answer;
}

void McuProtocol::AnswerUpdateRequest(const McuShellFrame& frame, std::vector<uint8_t>* answer) {
    if (!m_answering || frame.kind != McuShellFrame::Kind::Command || !frame.sumOk ||
        frame.id != kUpdateCommand || m_updateAnswer == UpdateAnswer::Silent)
        return;
    if (m_updateAnswer == UpdateAnswer::Accept)
        m_items[kUpdateStatusItem] = frame.value;
    const auto item = McuWire::Item(kUpdateStatusItem, m_items[kUpdateStatusItem]);
    answer->insert(answer->end(), item.begin(), item.end());
}

std::vector<uint8_t> McuProtocol::StatePackage() const {
    return McuWire::FullState(m_items.data());
}

void McuProtocol::Record(McuShellFrame frame) {
    frame.timeMs = Clock::NowMs();
    m_frames.push_back(std::move(frame));
    if (m_frames.size() > kMaxFrames)
        m_frames.pop_front();
}

} // namespace velmora::sim
