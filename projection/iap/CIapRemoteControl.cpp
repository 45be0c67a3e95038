/*
 * Speaks the Simple Remote lingo: registers HID descriptors with the iPod, sends HID reports and
 * exchanges VoiceOver settings. Outgoing calls build a byte payload and send it through
 * SendSimple, while answers come back through handlers that the constructor puts into the current
 * link's registry. The handlers store the last reported volume, rate and VoiceOver state, so the
 * getter answers from these fields without asking the iPod. Registration results and VoiceOver
 * changes go to the listener.
 */
#include "projection/iap/CIapRemoteControl.h"

#include <cstdio>

#include "projection/iap/CIapCommand.h"
#include "projection/iap/CIapGeneralCommands.h"
#include "projection/iap/CIapLink.h"
#include "projection/iap/IapBody.h"

namespace {

// Parameters start after the lingo byte and the one-byte command id.
constexpr size_t kParams = 2;
// The iPod preference class of the accessory's remote.
constexpr BYTE kRemotePreference = 22;

void SendSimple(WORD command, const char* name, const std::vector<BYTE>& payload) {
    CIapCommand c(kIapLingoSimpleRemote, command, name);
    c.SetPayload(payload);
    CIapLink::Send(c);
}

} // namespace

CIapRemoteControl::CIapRemoteControl() {
    std::printf("registeriPodAck\r\n");
    std::fflush(stdout);
    IapRef<CIapHandlerRegistry> r = CIapLink::CurrentRegistry();
    // Without a current link the object stays without handlers, and its stored VoiceOver values
    // are then not updated.
    if (!r)
        return;
    r->Register(kIapLingoSimpleRemote, 0x01, [this](IapRef<CIapMessage> m) { OnAck(std::move(m)); });
    r->Register(kIapLingoSimpleRemote, 0x11, [this](IapRef<CIapMessage> m) { OnHidReport(std::move(m)); });
    r->Register(kIapLingoSimpleRemote, 0x15,
                [this](IapRef<CIapMessage> m) { OnVoiceOverParameter(std::move(m)); });
    // Command 0x18 is accepted and deliberately has no effect.
    r->Register(kIapLingoSimpleRemote, 0x18, [](IapRef<CIapMessage>) {});
    r->Register(kIapLingoSimpleRemote, 0x1A,
                [this](IapRef<CIapMessage> m) { OnVoiceOverChanged(std::move(m)); });
}

CIapRemoteControl::~CIapRemoteControl() {
    // The handlers capture this as a bare pointer and must not be called after the object is gone.
    if (IapRef<CIapHandlerRegistry> r = CIapLink::CurrentRegistry())
        r->Clear();
}

void CIapRemoteControl::SetListener(IIapRemoteControlListener* listener) {
    // Null falls back to the built-in listener, so the handlers need no check before calling it.
    m_listener = listener ? listener : &m_noListener;
}

void CIapRemoteControl::PreferenceOn() {
    CIapLink::Send(*CIapGeneralCommands::SetPreference(kRemotePreference, 1));
}

void CIapRemoteControl::PreferenceOff() {
    CIapLink::Send(*CIapGeneralCommands::SetPreference(kRemotePreference, 0));
}

// The payload is the byte 0x01, both ids with the high byte first, a zero byte, then the
// descriptor itself. An id of 0x1234 goes out as 0x12, 0x34. The result arrives later in OnAck.
void CIapRemoteControl::RegisterHID(const IapHidDescriptor& d) {
    std::vector<BYTE> payload{0x01,
                              static_cast<BYTE>(d.firstId >> 8),
                              static_cast<BYTE>(d.firstId),
                              static_cast<BYTE>(d.secondId >> 8),
                              static_cast<BYTE>(d.secondId),
                              0x00};
    payload.insert(payload.end(), d.bytes.begin(), d.bytes.end());
    SendSimple(0x0F, "RegisterDescriptor-0x0F", payload);
}

void CIapRemoteControl::SendHIDReport(const std::vector<BYTE>& report) {
    // The leading 1 matches the first byte sent by RegisterHID, and the report bytes follow the
    // zero.
    std::vector<BYTE> payload{1, 0};
    payload.insert(payload.end(), report.begin(), report.end());
    SendSimple(0x10, "iPodHIDReport-0x10", payload);
}

void CIapRemoteControl::UnregisterHID(BYTE index) {
    SendSimple(0x12, "UnregisterDescriptor-0x12", {index});
}

void CIapRemoteControl::GetVoiceOverParameters(BYTE* volume, BYTE* rate) {
    if (volume)
        *volume = m_volume;
    if (rate)
        *rate = m_rate;
}

// Each setting is a command of its own, chosen by a flag bit: 0x11 sends volume and then rate,
// 0x01 only the volume. The stored values are not touched here; they change when the iPod reports
// them.
void CIapRemoteControl::SetVoiceOverParameters(BYTE flags, BYTE volume, BYTE rate) {
    if (flags & 0x01)
        SendSimple(0x16, "SetVoiceOverParameter-0x16", {0, volume});
    if (flags & 0x10)
        SendSimple(0x16, "SetVoiceOverParameter-0x16", {1, rate});
}

void CIapRemoteControl::SendAccessoryAck(BYTE command) {
    // Status 0 first, then the id of the command being acknowledged.
    SendSimple(0x81, "AccessoryAck-0x81", {0x00, command});
}

// The body holds the status and then the id of the command it answers. The listener expects the
// opposite sense of the status, so 0 becomes 1 (success) and anything else 0. Acknowledgements of
// other commands are ignored.
void CIapRemoteControl::OnAck(IapRef<CIapMessage> m) {
    const auto status = IapBody::Byte(m->Body(), kParams);
    const auto command = IapBody::Byte(m->Body(), kParams + 1);
    if (!status || !command)
        return;
    if (*command == 0x0F)
        Listener().onNotifyAccessoryRegisterHID(*status == 0 ? 1 : 0, 1);
    else if (*command == 0x12)
        Listener().onNotifyAccessoryUnregisterHID(*status == 0 ? 1 : 0);
}

void CIapRemoteControl::OnHidReport(IapRef<CIapMessage>) {
    // The content of the report isn't used; the iPod just gets its acknowledgement for 0x11.
    SendAccessoryAck(0x11);
}

// Stores a reported value without calling the listener, which then reads it through
// GetVoiceOverParameters. The types match those sent by SetVoiceOverParameters: 0 volume, 1 rate.
void CIapRemoteControl::OnVoiceOverParameter(IapRef<CIapMessage> m) {
    const auto type = IapBody::Byte(m->Body(), kParams);
    const auto value = IapBody::Byte(m->Body(), kParams + 1);
    if (!type || !value)
        return;
    if (*type == 0)
        m_volume = *value;
    else if (*type == 1)
        m_rate = *value;
}

void CIapRemoteControl::OnVoiceOverChanged(IapRef<CIapMessage> m) {
    const auto type = IapBody::Byte(m->Body(), kParams);
    const auto value = IapBody::Byte(m->Body(), kParams + 1);
    if (!type || !value)
        return;
    // Type 2 is the on/off state and has its own notification, so it returns before the one for
    // volume and rate.
    if (*type == 2) {
        m_voiceOver = *value != 0;
        Listener().onNotifyVoiceOverStatus(m_voiceOver ? 1 : 0);
        return;
    }
    if (*type == 0)
        m_volume = *value;
    else if (*type == 1)
        m_rate = *value;
    // The message carries one value but the listener takes both, so the other comes from the
    // stored field.
    Listener().onNotifyVoiceOverparameter(m_volume, m_rate);
}
