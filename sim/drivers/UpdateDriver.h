// The simulated update driver "UPD1:": takes the update panel's images by I/O control into its store.
#pragma once

#include "velmora/StreamDriver.h"

namespace velmora::sim {

class UpdateDriver : public StreamDriver {
public:
    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    // The store of the data root in force at each request.
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;
};

} // namespace velmora::sim
