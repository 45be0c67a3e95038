/*
 * Builds General-lingo commands without sending them. The builders pass a command id, a name and
 * their leading payload bytes to Make, which fills a new record for the caller to hand to the
 * link, as CIapGeneral does. Framing and checksum are added later by the frame codec.
 */
#include "projection/iap/CIapGeneralCommands.h"

namespace {

// The payload holds parameters alone, in sending order; the default leaves it empty.
IapRef<CIapCommand> Make(WORD command, const char* name, std::initializer_list<BYTE> payload = {}) {
    IapRef<CIapCommand> c(new CIapCommand(kIapLingoGeneral, command, name));
    for (BYTE b : payload)
        c->AppendByte(b);
    return c;
}

} // namespace

IapRef<CIapCommand> CIapGeneralCommands::StartIDPS() {
    return Make(0x38, "GeneralStartIDPS-0x38");
}

IapRef<CIapCommand> CIapGeneralCommands::RequestMaxPayload() {
    return Make(0x11, "GeneralRequestTransportMaxPayloadSize-0x11");
}

IapRef<CIapCommand> CIapGeneralCommands::GetOptionsForLingo(BYTE lingo) {
    // The iPod answers with 0x4C or refuses with an ACK of 0x4B, and CIapGeneral handles both.
    return Make(0x4B, "GeneralGetiPodOptionsForLingo-0x4B", {lingo});
}

IapRef<CIapCommand> CIapGeneralCommands::GetiPodOptions() {
    return Make(0x24, "GetiPodOptions-0x24");
}

IapRef<CIapCommand> CIapGeneralCommands::RequestLingoVersion(BYTE lingo) {
    return Make(0x0F, "GeneralRequestLingoProtocalVersion-0xF", {lingo});
}

IapRef<CIapCommand> CIapGeneralCommands::IdentifyLingosClear() {
    // The ACK of this command makes CIapGeneral::OnIdentifyAck send IdentifyLingos, which uses the
    // same command id.
    return Make(0x13, "GeneralIdentifyLingosClear-0x13", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
}

IapRef<CIapCommand> CIapGeneralCommands::EndIDPS() {
    return Make(0x3B, "GeneralEndIDPS-0x3B", {0x00});
}

IapRef<CIapCommand> CIapGeneralCommands::EnterExtendedMode() {
    return Make(0x05, "GeneralEnterExtendedInterfaceMode-0x05");
}

IapRef<CIapCommand> CIapGeneralCommands::GetSupportedEvents() {
    return Make(0x4F, "GeneralSetEventNotification-0x4F");
}

IapRef<CIapCommand> CIapGeneralCommands::SetEventNotification(BYTE supportedByte6) {
    // A supported byte of 0x13 gives 0x02 in the seventh place and 0xFD gives 0; the final 0x04 is
    // sent whatever the iPod supports.
    return Make(0x49, "GeneralSetEventNotification-0x49",
                {0, 0, 0, 0, 0, 0, static_cast<BYTE>(supportedByte6 & 0x02), 0x04});
}

IapRef<CIapCommand> CIapGeneralCommands::SetUIMode(BYTE mode) {
    return Make(0x37, "GeneralSetUIMode-0x37", {mode});
}

IapRef<CIapCommand> CIapGeneralCommands::SetPreference(BYTE preferenceClass, BYTE setting) {
    return Make(0x2B, "SetiPodPreferences-0x2B", {preferenceClass, setting, 0});
}

IapRef<CIapCommand> CIapGeneralCommands::LaunchApplication(BYTE option, const std::string& application) {
    // The name has no length field and ends with a zero byte, which size() does not count, so it
    // is appended separately. Option 1 with "abc" gives 00 01 00 61 62 63 00.
    IapRef<CIapCommand> c = Make(0x64, "RequestApplicationLaunch-0x64", {0x00, option, 0x00});
    c->AppendBytes(reinterpret_cast<const BYTE*>(application.data()), application.size());
    c->AppendByte(0);
    return c;
}

IapRef<CIapCommand> CIapGeneralCommands::LaunchApplicationEnd() {
    return Make(0x65, "RequestApplicationLaunch-0x65");
}
