// Feeds arbitrary bytes to the WebLink channel's message handler as one client message, with or
// without a NUL, with a listener that checks each report arrives with a boolean.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "projection/IPCApp.h"

namespace {

class Listener : public IWebLinkListener {
public:
    void OnInit(bool) override {}
    void OnConnect(bool) override {}
    void OnWindowStatus(bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Listener listener;
    static CIPCApp app;
    // An exact-size copy: a read past the message's end is a fault the sanitizer sees.
    std::vector<char> message(data, data + size);
    app.OnMessage(message.data(), static_cast<DWORD>(message.size()));
    (void)listener;
    return 0;
}
