/*
 * Turns reports on HID registration, VoiceOver and data sessions into lines for the tool's window.
 * Each group shares one key, so a wait on a key can be met by any report of its group, and the
 * words at the start of the line tell them apart.
 */
#include "IapToolRemoteEvents.h"

#include "IapToolPlayerEvents.h"
#include "sim/frame/HexBytes.h"

// Goes straight to PostLine, so these lines carry no sub-code in front.
void IapToolRemoteEvents::Post(int key, const std::string& line) {
    IapToolPlayerEvents::PostLine(m_window, key, line);
}

// The result comes before the index in the line.
void IapToolRemoteEvents::onNotifyAccessoryRegisterHID(uint32_t succeed, uint32_t index) {
    Post(kHid, "hid register " + std::to_string(succeed) + " " + std::to_string(index));
}

void IapToolRemoteEvents::onNotifyAccessoryUnregisterHID(uint32_t succeed) {
    Post(kHid, "hid unregister " + std::to_string(succeed));
}

void IapToolRemoteEvents::onNotifyVoiceOverparameter(uint32_t volume, uint32_t speakingRate) {
    Post(kVoiceOver, "voiceover " + std::to_string(volume) + " " + std::to_string(speakingRate));
}

void IapToolRemoteEvents::onNotifyVoiceOverStatus(uint32_t enable) {
    Post(kVoiceOver, "voiceover status " + std::to_string(enable));
}

void IapToolRemoteEvents::onOpenDataSession(uint32_t session, uint32_t protocol) {
    Post(kSession, "session open " + std::to_string(session) + " " + std::to_string(protocol));
}

void IapToolRemoteEvents::onCloseDataSession(uint32_t session) {
    Post(kSession, "session close " + std::to_string(session));
}

// The bytes become hex text before posting, so data is needed only during this call.
void IapToolRemoteEvents::onDataTransfer(uint32_t session, const uint8_t* data, size_t size) {
    Post(kSession,
         "session data " + std::to_string(session) + " " + velmora::sim::HexBytes::Format(data, size));
}
