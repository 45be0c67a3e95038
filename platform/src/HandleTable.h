// The process's table of kernel handles. Values are never reused soon, so a stale handle fails.
#pragma once

#include <memory>

#include "KernelObject.h"

namespace velmora {

class HandleTable {
public:
    static HANDLE Insert(std::shared_ptr<KernelObject> object);
    static std::shared_ptr<KernelObject> Get(HANDLE handle);
    template <typename T> static std::shared_ptr<T> GetAs(HANDLE handle) {
        return std::dynamic_pointer_cast<T>(Get(handle));
    }
    // Another handle to the same object (DuplicateHandle, named objects opened twice).
    static HANDLE Duplicate(HANDLE handle);
    static BOOL Close(HANDLE handle);
};

} // namespace velmora
