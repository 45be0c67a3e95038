// A temporary data root with a registry store of its own, so that no test sees another's values.
#pragma once

#include "platform/KernelTestSupport.h"
#include "velmora/PlatformConfig.h"

class DriverRoot {
public:
    DriverRoot() { velmora::Registry::Reopen(); }
    ~DriverRoot() { velmora::Registry::Reopen(); }
    const std::string& Path() const { return m_root.Path(); }

private:
    velmora::test::TempRoot m_root;
};
