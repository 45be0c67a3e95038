// The simulated MCU on its serial port: keeps the 256 state items, answers the shell's handshake
// with the full state package, and records every frame the shell sends it, decoded.
#pragma once

#include <array>
#include <deque>
#include <functional>

#include "sim/frame/PortProtocol.h"
#include "sim/mcu/McuFirmwareUpdate.h"
#include "sim/mcu/McuShellDecoder.h"
#include "sim/mcu/McuSteerWheel.h"
#include "sim/mcu/McuTuner.h"

namespace velmora::sim {

class McuProtocol : public PortProtocol {
public:
    static constexpr size_t kMaxFrames = 10000; // the newest are kept
    static constexpr uint8_t kMainVolumeItem = 45;
    // The main volume a unit's MCU keeps from the last drive, here the unit's default volume (the
    // default-volume key's); a shell with no volume stored takes it from the package.
    static constexpr uint8_t kStoredVolume = 15;

    // The firmware version the MCU reports (items 8, low part, and 11, high part): 2.23.
    static constexpr uint8_t kVersionLowItem = 8, kVersionHighItem = 11;
    static constexpr uint8_t kVersionLow = 23, kVersionHigh = 2;
    // Command 255 asks for the firmware update mode (1) or to leave it (0); item 255 answers.
    static constexpr uint8_t kUpdateCommand = 255, kUpdateStatusItem = 255;
    enum class UpdateAnswer { Accept, Refuse, Silent };

    McuProtocol();

    std::string Name() const override { return "mcu"; }
    std::vector<uint8_t> OnBytes(const uint8_t* data, size_t size) override;

    uint8_t Get(uint8_t id) const { return m_items[id]; }
    void Set(uint8_t id, uint8_t value) { m_items[id] = value; }
    // The full state package of the items as they are now.
    std::vector<uint8_t> StatePackage() const;

    // A silent MCU records what it gets and answers nothing (a unit whose MCU does not respond).
    void SetAnswering(bool answering) { m_answering = answering; }
    bool Answering() const { return m_answering; }

    // The CAN box answers each good message of the shell with a lone FF (on at start).
    void SetCanBoxAck(bool ack) { m_canBoxAck = ack; }
    bool CanBoxAck() const { return m_canBoxAck; }

    // The tuner, fed every good command frame while the MCU answers.
    McuTuner& Tuner() { return m_tuner; }
    // The item frames of the tuner's reports that have come due (a scan's); none while silent.
    std::vector<uint8_t> AdvanceTuner(uint64_t nowMs);
    std::vector<uint8_t> TunerFrames(const std::vector<McuTuner::Report>& reports) const;
    // Called after a burst that left the tuner with reports to come (a scan begun, answers held).
    void SetTunerWake(std::function<void()> wake) { m_tunerWake = std::move(wake); }
    // The tuner's answers held back ms (0 at start): beyond 200 ms the shell's queries fail.
    void SetAnswerDelay(uint64_t ms) { m_delayMs = ms; }
    uint64_t AnswerDelay() const { return m_delayMs; }
    // The held answers due by nowMs, in order; whether some are still held.
    std::vector<uint8_t> TakeDueAnswers(uint64_t nowMs);
    bool HoldsAnswers() const { return !m_held.empty(); }
    // Accept answers an update request with item 255 = the request, Refuse with item 255 as it stands,
    // Silent not at all (accept at start).
    void SetUpdateAnswer(UpdateAnswer answer) { m_updateAnswer = answer; }

    // The firmware update mode, which takes command 255 and the firmware packets while armed.
    McuFirmwareUpdate& Firmware() { return m_firmware; }

    // The steering-wheel keys' levels and the table the shell downloads.
    McuSteerWheel& SteerWheel() { return m_steerWheel; }
    // Balance, fader and subwoofer start centred and at the middle level.
    static constexpr uint8_t kCentre = 7;

    const std::deque<McuShellFrame>& Frames() const { return m_frames; }
    void ClearFrames() { m_frames.clear(); }

private:
    void Record(McuShellFrame frame);
    void AnswerUpdateRequest(const McuShellFrame& frame, std::vector<uint8_t>* answer);
    // The values the MCU owns: what the shell sends lands in the item the next full state reports.
    void KeepValue(const McuShellFrame& frame);
    void AnswerSteerWheel(const McuShellFrame& frame, std::vector<uint8_t>* answer);
    std::vector<uint8_t> TunerAnswer(const McuShellFrame& frame);

    std::array<uint8_t, 256> m_items{};
    McuTuner m_tuner{m_items};
    std::function<void()> m_tunerWake;
    McuShellDecoder m_decoder;
    std::deque<McuShellFrame> m_frames;
    bool m_answering = true;
    bool m_canBoxAck = true;
    UpdateAnswer m_updateAnswer = UpdateAnswer::Accept;
    McuFirmwareUpdate m_firmware;
    McuSteerWheel m_steerWheel;
    uint64_t m_delayMs = 0;
    std::deque<std::pair<uint64_t, std::vector<uint8_t>>> m_held; // due time, bytes
};

} // namespace velmora::sim
