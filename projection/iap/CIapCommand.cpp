/*
 * Gives each command its transaction id on construction and decides whether an Extended Interface
 * command suits the connected iPod.
 */
#include "projection/iap/CIapCommand.h"

#include "projection/iap/IapStackValues.h"

CIapCommand::CIapCommand() {
    SetTransactionId(IapStackValues::NextTransactionId());
}

CIapCommand::CIapCommand(BYTE lingo, WORD command, const char* name) : CIapCommand() {
    SetLingoId(lingo);
    SetCommandId(command);
    SetName(name);
}

void CIapCommand::SetMinVersion(BYTE major, BYTE minor) {
    m_minMajor = major;
    m_minMinor = minor;
}

bool CIapCommand::IsSupported(IapRef<CIapCommand> command) {
    if (!command || command->GetLingoId() != kIapLingoExtended)
        return false;
    // Each part on its own, as the iPod's lingo versions are compared.
    if (IapStackValues::ExtendedMajor() >= command->MinMajor() &&
        IapStackValues::ExtendedMinor() >= command->MinMinor())
        return true;
    if (command->GetCommandId() == 0x003B && IapStackValues::ExtendedOptionBit0())
        return true;
    return command->GetCommandId() == 0x0029 && IapStackValues::ExtendedOptionBit6();
}
