// Told when the iPod has judged the accessory's signature: 1 accepted, 0 refused.
#pragma once

class IIapConnectionListener {
public:
    virtual ~IIapConnectionListener() = default;
    virtual void onNotifyConnectionState(int state) = 0;
};
