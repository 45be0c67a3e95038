// A file mapping: bytes behind a descriptor that views map. Named ones live in shared memory of
// the namespace (other processes open them by name); unnamed ones in memory of this process;
// those of a file hold a copy of its bytes and write views back to it when they are flushed.
#pragma once

#include <cstdint>
#include <memory>

#include "KernelObject.h"
#include "SlotRef.h"

namespace velmora {

class FileMapping : public KernelObject {
public:
    // Null with the last error set; ERROR_ALREADY_EXISTS when a named one existed.
    static std::shared_ptr<FileMapping> CreateNamed(const WCHAR* name, uint64_t size, bool openOnly);
    static std::shared_ptr<FileMapping> CreateLocal(uint64_t size);
    static std::shared_ptr<FileMapping> CreateForFile(std::shared_ptr<KernelObject> file, uint64_t size,
                                                      bool writeBack);

    ~FileMapping() override;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    uint64_t SizeBytes() const { return size_; }
    int Descriptor() const { return fd_; }
    // Copies bytes of a view to the file at offset; true when there is no file to write.
    bool WriteBack(uint64_t offset, const void* data, size_t n);

private:
    FileMapping(int fd, uint64_t size) : fd_(fd), size_(size) {}

    int fd_;
    uint64_t size_;
    std::unique_ptr<SlotRef> ref_;
    std::shared_ptr<KernelObject> file_;
    bool writeBack_ = false;
};

} // namespace velmora
