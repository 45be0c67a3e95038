// The General-lingo command records the identification and the browser send, each with a new
// transaction id.
#pragma once

#include <string>

#include "projection/iap/CIapCommand.h"

class CIapGeneralCommands {
public:
    static IapRef<CIapCommand> StartIDPS();
    static IapRef<CIapCommand> RequestMaxPayload();
    static IapRef<CIapCommand> GetOptionsForLingo(BYTE lingo);
    static IapRef<CIapCommand> GetiPodOptions();
    static IapRef<CIapCommand> RequestLingoVersion(BYTE lingo);
    static IapRef<CIapCommand> IdentifyLingosClear();
    static IapRef<CIapCommand> EndIDPS();
    static IapRef<CIapCommand> EnterExtendedMode();
    static IapRef<CIapCommand> GetSupportedEvents();
    // The events the browser asks for: the iPod's supported-events byte 6 masked with 0x02, and 0x04.
    static IapRef<CIapCommand> SetEventNotification(BYTE supportedByte6);
    static IapRef<CIapCommand> SetUIMode(BYTE mode);
    static IapRef<CIapCommand> SetPreference(BYTE preferenceClass, BYTE setting);
    static IapRef<CIapCommand> LaunchApplication(BYTE option, const std::string& application);
    static IapRef<CIapCommand> LaunchApplicationEnd();
};
