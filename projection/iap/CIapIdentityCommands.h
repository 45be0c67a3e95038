// The General-lingo messages that carry the accessory's identity: certificate pages, the challenge
// signature, the identification tokens, the identify-lingoes record and the accessory information.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "projection/iap/CIapCommand.h"

struct IapAccessoryIdentity {
    std::string name = "Accessory";
    std::array<BYTE, 3> firmware{1, 0, 0};
    std::array<BYTE, 3> hardware{1, 0, 0};
    std::string manufacturer = "Manufacturer";
    std::string model = "Model";
};

class CIapIdentityCommands {
public:
    // The page of the certificate at index, with the page size of the iPod's maximum payload less 6.
    static IapRef<CIapCommand> CertificatePage(const std::vector<BYTE>& certificate, BYTE page,
                                               WORD transaction);
    // Has the coprocessor sign the challenge; an empty payload when it is not ready in time.
    static IapRef<CIapCommand> Signature(const std::vector<BYTE>& challenge, WORD transaction);
    static IapRef<CIapCommand> TokenValues(const IapAccessoryIdentity& identity, bool digitalAudio);
    static IapRef<CIapCommand> IdentifyLingos();
    // Types 0 (capabilities), 1, 6, 7 (texts) and 4, 5 (versions); null for any other type.
    static IapRef<CIapCommand> AccessoryInfo(BYTE type, const IapAccessoryIdentity& identity,
                                             WORD transaction);
    // Bytes per certificate page at the stored maximum payload.
    static size_t PageSize();
};
