// An outgoing command: each construction takes the next transaction id. Concrete commands set lingo,
// command id, name and payload in their constructors.
#pragma once

#include "projection/iap/CIapPacket.h"
#include "projection/iap/CIapRefCounted.h"
#include "projection/iap/IapRef.h"

class CIapCommand : public CIapPacket, public CIapRefCounted {
public:
    CIapCommand();
    CIapCommand(BYTE lingo, WORD command, const char* name);

    BYTE MinMajor() const { return m_minMajor; }
    BYTE MinMinor() const { return m_minMinor; }
    void SetMinVersion(BYTE major, BYTE minor);

    // Whether this Extended Interface command may go to the iPod, by its stored lingo version and
    // option flags; any other lingo answers false.
    static bool IsSupported(IapRef<CIapCommand> command);

private:
    BYTE m_minMajor = 1;
    BYTE m_minMinor = 0;
};
