// An open file of the unit's storage behind a HANDLE from CreateFile.
#pragma once

#include <mutex>
#include <string>

#include "KernelObject.h"

namespace velmora {

class FileObject : public KernelObject {
public:
    // Takes ownership of fd; shareToken comes from FileSharing::Acquire.
    FileObject(int fd, DWORD access, uint64_t shareToken, std::string hostPath);
    ~FileObject() override;
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    BOOL Read(void* buffer, DWORD size, DWORD* read) override;
    BOOL Write(const void* buffer, DWORD size, DWORD* written) override;
    DWORD Seek(LONG distance, LONG* high, DWORD method) override;
    DWORD Size(DWORD* high) override;
    BOOL SetEnd() override;
    BOOL Flush() override;
    void OnClose() override;

    // For mappings and times of the open file; -1 once closed.
    int Descriptor() const { return m_fd; }
    DWORD Access() const { return m_access; }
    const std::string& HostPath() const { return m_hostPath; }

private:
    void Release();

    int m_fd;
    DWORD m_access;
    uint64_t m_shareToken;
    std::string m_hostPath;
    std::mutex m_lock; // a Seek and the Read after it stay together per call
};

} // namespace velmora
