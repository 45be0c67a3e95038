/*
 * Builds General-lingo commands as byte payloads for the caller to send; nothing is sent from
 * here. Replies start from Answer, which stamps the request's transaction id, while TokenValues
 * and IdentifyLingos start from General and set none. The identity strings and versions come from
 * the caller, but the device id and the signature come from the shared CIapAuthChip instance.
 * Signature and one AccessoryInfo case sleep on the calling thread.
 */
#include "projection/iap/CIapIdentityCommands.h"

#include "projection/iap/CIapAuthChip.h"
#include "projection/iap/IapStackValues.h"
#include "windebug.h"

namespace {

IapRef<CIapCommand> General(WORD command, const char* name) {
    return IapRef<CIapCommand>(new CIapCommand(kIapLingoGeneral, command, name));
}

IapRef<CIapCommand> Answer(WORD command, const char* name, WORD transaction) {
    IapRef<CIapCommand> c = General(command, name);
    c->SetTransactionId(transaction);
    return c;
}

// The terminating zero is part of the payload, so an empty string still adds one byte.
void AppendText(CIapCommand& c, const std::string& text) {
    c.AppendBytes(reinterpret_cast<const BYTE*>(text.data()), text.size());
    c.AppendByte(0);
}

void TextToken(CIapCommand& c, BYTE subtype, const std::string& text) {
    // The length byte counts what follows it; a text too long for it is cut.
    const std::string cut = text.substr(0, 255 - 4);
    // The 4 covers the two fixed bytes, the subtype and the terminating zero. "Model" gives 5 + 4
    // = 9, and the longest cut of 251 bytes gives exactly 255.
    const BYTE head[] = {static_cast<BYTE>(cut.size() + 4), 0x00, 0x02, subtype};
    c.AppendBytes(head, sizeof(head));
    AppendText(c, cut);
}

DWORD DeviceId() {
    BYTE major = 0, minor = 0;
    // Starting at zero gives the messages a defined id even if the chip read leaves it untouched.
    DWORD id = 0;
    CIapAuthChip::Instance().ReadIdentity(major, minor, id);
    return id;
}

} // namespace

size_t CIapIdentityCommands::PageSize() {
    // The fallback of 1 keeps the unsigned subtraction from wrapping and CertificatePage from
    // dividing by zero. A maximum of 506 gives pages of 500 bytes.
    const WORD max = IapStackValues::MaxPayload();
    return max > 6 ? max - 6u : 1u;
}

IapRef<CIapCommand> CIapIdentityCommands::CertificatePage(const std::vector<BYTE>& certificate, BYTE page,
                                                          WORD transaction) {
    IapRef<CIapCommand> c = Answer(0x15, "GeneralRetAccessoryAuthenticationInfo-0x15", transaction);
    const size_t p = PageSize();
    const size_t size = certificate.size();
    // This is the index of the last page, not the number of pages. With 500-byte pages, 1000 bytes
    // give 1, 1001 bytes give 2, and an empty certificate gives 0. It is sent in one byte, as is
    // the page index.
    const size_t last = size % p == 0 && size ? size / p - 1 : size / p;
    const BYTE head[] = {0x02, 0x00, page, static_cast<BYTE>(last)};
    c->AppendBytes(head, sizeof(head));
    const size_t from = static_cast<size_t>(page) * p;
    // A page past the end gets the four head bytes and no data. The last page may be short: page 2
    // of 1001 bytes at 500 per page carries one byte.
    if (from < size)
        c->AppendBytes(certificate.data() + from, std::min(size - from, p));
    return c;
}

IapRef<CIapCommand> CIapIdentityCommands::Signature(const std::vector<BYTE>& challenge, WORD transaction) {
    IapRef<CIapCommand> c = Answer(0x18, "GeneralRetAccessoryAuthenticationSignature-0x18", transaction);
    CIapAuthChip& chip = CIapAuthChip::Instance();
    // The order matters: the challenge has to be in the chip before signing starts, and the
    // signature is read only once the chip reports it ready.
    chip.WriteChallenge(static_cast<WORD>(challenge.size()), challenge.data());
    chip.StartSignature();
    bool ready = false;
    // The wait blocks the caller for up to kReadyChecks sleeps of kReadySleepMs each. On the
    // receive thread, no further frames are handled meanwhile.
    for (int check = 0; check < CIapAuthChip::kReadyChecks && !ready; ++check) {
        ready = chip.IsSignatureReady();
        if (!ready)
            Sleep(CIapAuthChip::kReadySleepMs);
    }
    if (!ready) {
        RETAILMSG(1, (u"WARNING: Wait for signature generation finished time out!\n"));
        RETAILMSG(1, (u"ERROR: Read signature data failed, error %d!\n", chip.GetErrorCode()));
        return c;
    }
    WORD length = 0;
    std::vector<BYTE> signature;
    chip.ReadSignature(length, signature);
    c->SetPayload(std::move(signature));
    return c;
}

IapRef<CIapCommand> CIapIdentityCommands::TokenValues(const IapAccessoryIdentity& identity,
                                                      bool digitalAudio) {
    IapRef<CIapCommand> c = General(0x39, "GeneralSetFIDTokenValues-0x39");
    const DWORD id = DeviceId();
    // This byte counts the tokens that follow: identify, capabilities, name, firmware, hardware,
    // manufacturer, model and info make 8, and the three audio preferences make 11. Adding or
    // removing a token means changing it.
    c->AppendByte(digitalAudio ? 0x0B : 0x08);
    const BYTE identifyAudio[] = {0x0F, 0x00, 0x00, 0x04, 0x00, 0x03, 0x04, 0x0A};
    const BYTE identifySerial[] = {0x0F, 0x00, 0x00, 0x04, 0x00, 0x02, 0x03, 0x04};
    // The length byte 0x0F covers the 7 bytes after it here plus the two dwords appended next: 7 +
    // 4 + 4 = 15. Both variants must stay 8 bytes long, as the count is shared.
    c->AppendBytes(digitalAudio ? identifyAudio : identifySerial, 8);
    c->AppendDword(2);
    c->AppendDword(id);
    const BYTE capsAudio[] = {0x0A, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x15};
    const BYTE capsSerial[] = {0x0A, 0x00, 0x01, 0, 0, 0, 0, 0, 0x84, 0, 0};
    c->AppendBytes(digitalAudio ? capsAudio : capsSerial, 11);
    TextToken(*c, 0x01, identity.name);
    const BYTE firmware[] = {0x06, 0x00, 0x02, 0x04};
    // Length 6 is the three bytes after it plus the three version bytes; the hardware token is
    // built the same way.
    c->AppendBytes(firmware, 4);
    c->AppendBytes(identity.firmware.data(), 3);
    const BYTE hardware[] = {0x06, 0x00, 0x02, 0x05};
    c->AppendBytes(hardware, 4);
    c->AppendBytes(identity.hardware.data(), 3);
    TextToken(*c, 0x06, identity.manufacturer);
    TextToken(*c, 0x07, identity.model);
    const BYTE info[] = {0x07, 0x00, 0x02, 0x0C, 0, 0, 0, 0};
    c->AppendBytes(info, sizeof(info));
    if (digitalAudio)
        for (BYTE preference : {0x00, 0x03, 0x08}) {
            const BYTE token[] = {0x05, 0x00, 0x03, preference, 0x01, 0x01};
            c->AppendBytes(token, sizeof(token));
        }
    return c;
}

IapRef<CIapCommand> CIapIdentityCommands::IdentifyLingos() {
    IapRef<CIapCommand> c = General(0x13, "GeneralIdentifyLingos-0x13");
    const DWORD id = DeviceId();
    // The set bits 0, 3, 4 and 10 match the lingo ids General, Display Remote, Extended and
    // Digital Audio.
    c->AppendDword(0x00000419);
    c->AppendDword(2);
    c->AppendDword(id);
    return c;
}

IapRef<CIapCommand> CIapIdentityCommands::AccessoryInfo(BYTE type, const IapAccessoryIdentity& identity,
                                                        WORD transaction) {
    IapRef<CIapCommand> c = Answer(0x28, "GeneralRetAccessoryInfo-0x28", transaction);
    // The reply repeats the requested type ahead of its value.
    c->AppendByte(type);
    switch (type) {
    case 0:
        Sleep(50);
        c->AppendDword(0xF3);
        break;
    case 1:
        AppendText(*c, identity.name);
        break;
    case 4:
        c->AppendBytes(identity.firmware.data(), 3);
        break;
    case 5:
        c->AppendBytes(identity.hardware.data(), 3);
        break;
    case 6:
        AppendText(*c, identity.manufacturer);
        break;
    case 7:
        AppendText(*c, identity.model);
        break;
    default:
        // The half-built command is dropped here, so callers must check for null before sending.
        return {};
    }
    return c;
}
