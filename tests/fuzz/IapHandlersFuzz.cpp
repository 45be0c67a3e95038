// Feeds arbitrary frame bodies through the message factory to the handlers of the lingo objects (General,
// browser, player, data session, remote control), as the receive thread would, with the simulated
// coprocessor answering (no credentials: empty certificate and signature). A body starting with 0xFF is
// a browser call instead (its second byte chooses which, the next ones are its arguments), so that
// records meet pages asked for; a body of lingo 0xFE asks the player for what opens its other handlers
// (0 artwork, 1 lyrics, 2 its start, 3 capabilities). Besides memory faults it traps when the stored
// maximum payload leaves no room for a page and when the browse position leaves the browse table.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzInput.h"
#include "projection/iap/CIapAuthChip.h"
#include "projection/iap/CIapBrowser.h"
#include "projection/iap/CIapDataSession.h"
#include "projection/iap/CIapGeneral.h"
#include "projection/iap/CIapLink.h"
#include "projection/iap/CIapMessageFactory.h"
#include "projection/iap/CIapPlayer.h"
#include "projection/iap/CIapRemoteControl.h"
#include "projection/iap/IapStackValues.h"
#include "sim/ipod/CoprocessorDriver.h"
#include "velmora/StreamDriver.h"

namespace {

struct NoBridge : IIapAudioBridge {
    void Resume() override {}
    void SetSampleRate(DWORD) override {}
};

struct Stack {
    IapRef<CIapHandlerRegistry> registry{new CIapHandlerRegistry};
    IapRef<CIapGeneral> general;
    IapRef<CIapBrowser> browser;
    NoBridge bridge;
    IapRef<CIapDataSession> session;
    IapRef<CIapPlayer> player;
    IapRef<CIapRemoteControl> remote;

    void Ask(BYTE what) {
        if (what == 0)
            player->RequestArtwork(0, 1);
        else if (what == 1)
            player->RequestTrackLyrics(0);
        else if (what == 2)
            player->Start();
        else
            player->RequestTrackCapabilities(0);
    }

    Stack() {
        velmora::DeviceManager::Register(u"I2C1:",
                                         std::make_shared<velmora::sim::CoprocessorDriver>("/nonexistent"));
        CIapAuthChip::Instance().SetChannel(CIapI2CChannel::Open(u"I2C1:", 0x23, 0x22, 100000));
        // A link without a transport: its receive thread ends at once and every send fails.
        CIapLink::Start(IapRef<CIapLink>(new CIapLink(registry)));
        session = new CIapDataSession;
        general = new CIapGeneral(1);
        browser = new CIapBrowser;
        player = new CIapPlayer(&bridge);
        remote = new CIapRemoteControl;
    }
};

void CallBrowser(CIapBrowser& browser, const std::vector<BYTE>& body) {
    const BYTE a = body.size() > 2 ? body[2] : 0, b = body.size() > 3 ? body[3] : 0;
    switch (body.size() > 1 ? body[1] % 6 : 0) {
    case 0:
        browser.Select(a, 0);
        break;
    case 1:
        browser.Back();
        break;
    case 2:
        browser.GoRoot();
        break;
    case 3:
        browser.GetRecords(a, b);
        break;
    case 4:
        browser.LaunchApplication("app", a & 1);
        break;
    default:
        browser.Start();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stack stack;
    FuzzInput in(data, size);
    // Bodies of a length byte each; accessory information type 0 is answered after 50 ms, so it is left
    // out to keep the runs quick.
    while (in.Left()) {
        const auto span = in.Bytes(in.Byte());
        std::vector<BYTE> body(span.begin(), span.end());
        if (body.size() >= 3 && body[0] == 0 && body[1] == 0x27 && body[2] == 0)
            continue;
        if (!body.empty() && body[0] == 0xFF)
            CallBrowser(*stack.browser, body);
        else if (body.size() == 2 && body[0] == 0xFE)
            stack.Ask(body[1] % 4);
        else
            stack.registry->Dispatch(CIapMessageFactory::Create(body));
        if (IapStackValues::MaxPayload() < 7)
            __builtin_trap();
        CIapBrowser& b = *stack.browser;
        if (b.GetHierarchy() > 2 || b.GetMenuRow() >= CIapBrowser::kMenuRows ||
            b.GetLevel() >= CIapBrowser::kLevels)
            __builtin_trap();
    }
    return 0;
}
