// Feeds arbitrary frame bodies through the message factory to the handlers of the General lingo, as the
// receive thread would, with the simulated coprocessor answering (no credentials: empty certificate and
// signature). Besides memory faults it traps when the stored maximum payload leaves no room for a page.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzInput.h"
#include "projection/iap/CIapAuthChip.h"
#include "projection/iap/CIapGeneral.h"
#include "projection/iap/CIapLink.h"
#include "projection/iap/CIapMessageFactory.h"
#include "projection/iap/IapStackValues.h"
#include "sim/ipod/CoprocessorDriver.h"
#include "velmora/StreamDriver.h"

namespace {

struct Stack {
    IapRef<CIapHandlerRegistry> registry{new CIapHandlerRegistry};
    IapRef<CIapGeneral> general;

    Stack() {
        velmora::DeviceManager::Register(u"I2C1:",
                                         std::make_shared<velmora::sim::CoprocessorDriver>("/nonexistent"));
        CIapAuthChip::Instance().SetChannel(CIapI2CChannel::Open(u"I2C1:", 0x23, 0x22, 100000));
        // A link without a transport: its receive thread ends at once and every send fails.
        CIapLink::Start(IapRef<CIapLink>(new CIapLink(registry)));
        general = new CIapGeneral(1);
    }
};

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
        stack.registry->Dispatch(CIapMessageFactory::Create(body));
        if (IapStackValues::MaxPayload() < 7)
            __builtin_trap();
    }
    return 0;
}
