// A device that listens and never answers: the port end still records what it heard.
#pragma once

#include "sim/frame/PortProtocol.h"

namespace velmora::sim {

class SilentProtocol : public PortProtocol {
public:
    std::string Name() const override { return "silent"; }
    std::vector<uint8_t> OnBytes(const uint8_t*, size_t) override { return {}; }
};

} // namespace velmora::sim
