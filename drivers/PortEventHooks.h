// Our additions to the kit's serial-port emulation driver: SPP and iAP port connections posted to the
// thread named by "ThreadinId", with the peer's address published as "SPPBtAddress". Only a
// successful connection counts.
#pragma once

#include "KitHookMessages.h"
#include "windows.h"

class CPortEventHooks {
public:
    static constexpr int kConnected = 2;
    static constexpr int kDisconnected = 4;
    static constexpr int kSpp = 4;
    static constexpr int kIap = 18;

    explicit CPortEventHooks(KitPostFn post) : m_post(std::move(post)) {}

    // After the kit's own handling of a port event; status 0 is a successful connection.
    void OnPortEvent(int event, int serviceType, int status, const BYTE remote[6]);

private:
    KitPostFn m_post;
};
