/*
 * Writes each report to the debug log with its values as signed decimals. Nothing is stored, sent
 * to a window or answered, so the order of the calls does not matter.
 */
#include "projection/iap/IapRemoteControlListener.h"

namespace {

// The %d fields expect an int, and a variadic call does not convert a uint32_t to one, so the
// values are cast here first. 0xFFFFFFFF is logged as -1.
int Int(uint32_t value) {
    return static_cast<int>(value);
}

} // namespace

void IapRemoteControlListener::onNotifyAccessoryRegisterHID(uint32_t succeed, uint32_t index) {
    RETAILMSG(1, (u"###<%s> succeed=%d, index=%d\r\n",
                  u"IapRemoteControlListener::onNotifyAccessoryRegisterHID", Int(succeed), Int(index)));
}

void IapRemoteControlListener::onNotifyAccessoryUnregisterHID(uint32_t succeed) {
    RETAILMSG(1, (u"###<%s> succeed=%d\r\n", u"IapRemoteControlListener::onNotifyAccessoryUnregisterHID",
                  Int(succeed)));
}

void IapRemoteControlListener::onNotifyiPodHIDReport(uint32_t report) {
    RETAILMSG(1, (u"###<%s> report=%d\r\n", u"IapRemoteControlListener::onNotifyiPodHIDReport", Int(report)));
}

// Both values are logged as received, without scaling or a range check.
void IapRemoteControlListener::onNotifyVoiceOverparameter(uint32_t volume, uint32_t speakingRate) {
    RETAILMSG(1, (u"###<%s> volume=%d,speakingrate=%d\r\n",
                  u"IapRemoteControlListener::onNotifyVoiceOverparameter", Int(volume), Int(speakingRate)));
}

void IapRemoteControlListener::onNotifyVoiceOverItemProperty(uint32_t cmd) {
    RETAILMSG(1,
              (u"###<%s> cmd=%d\r\n", u"IapRemoteControlListener::onNotifyVoiceOverItemProperty", Int(cmd)));
}

void IapRemoteControlListener::onNotifyVoiceOverStatus(uint32_t enable) {
    RETAILMSG(1,
              (u"###<%s> enable=%d\r\n", u"IapRemoteControlListener::onNotifyVoiceOverStatus", Int(enable)));
}
