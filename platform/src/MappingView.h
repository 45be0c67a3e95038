// The views of file mappings mapped into this process, found again by their addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "FileMapping.h"

namespace velmora {

class MappingView {
public:
    // The view's first byte; null with the last error set.
    static void* Map(std::shared_ptr<FileMapping> mapping, uint64_t offset, size_t bytes);
    // base must be an address Map returned.
    static bool Unmap(const void* base);
    // Any address inside a view; bytes 0 means to the end of the view.
    static bool Flush(const void* address, size_t bytes);
};

} // namespace velmora
