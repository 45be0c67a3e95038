// The General lingo as the client drives it; the client's do-nothing fallback implements it too.
#pragma once

#include <array>
#include <string>

#include "projection/iap/IIapConnectionListener.h"
#include "windows.h"

class IIapGeneral {
public:
    virtual ~IIapGeneral() = default;
    virtual void StartIDPS() {}
    virtual void AddConnectionListener(IIapConnectionListener*) {}
    virtual void SetAccessoryInfo(const std::string&, const std::array<BYTE, 3>&, const std::array<BYTE, 3>&,
                                  const std::string&, const std::string&) {}
};
