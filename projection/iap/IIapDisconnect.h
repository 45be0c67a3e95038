// How the "LNG1:" device tells its owner that the iPod went away (called on the reader thread).
#pragma once

class IIapDisconnect {
public:
    virtual ~IIapDisconnect() = default;
    virtual void OnDisconnect() = 0;
};
