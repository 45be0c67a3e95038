/*
 * Carries out reads, writes and seeks on one host descriptor and answers with Win32 results and
 * last errors. Reading, writing and setting the end are checked against the access bits given at
 * opening. m_lock keeps calls that use or move the file position from mixing, and also guards the
 * release on close. The descriptor and the sharing token are given up together, at OnClose or else
 * on destruction.
 */
#include "FileObject.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileSharing.h"
#include "HostFileInfo.h"
#include "winfile.h"

namespace velmora {

// GENERIC_ALL gets the read and write bits added, so later checks need to test just those two.
FileObject::FileObject(int fd, DWORD access, uint64_t shareToken, std::string hostPath)
    : m_fd(fd), m_access((access & GENERIC_ALL) ? access | GENERIC_READ | GENERIC_WRITE : access),
      m_shareToken(shareToken), m_hostPath(std::move(hostPath)) {}

FileObject::~FileObject() {
    Release();
}

// Takes no lock itself; OnClose holds m_lock around it. The fields are reset to -1 and 0, so a
// second call, from the destructor, does nothing.
void FileObject::Release() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    if (m_shareToken)
        FileSharing::Release(m_shareToken);
    m_shareToken = 0;
}

void FileObject::OnClose() {
    std::lock_guard<std::mutex> g(m_lock);
    Release();
}

BOOL FileObject::Read(void* buffer, DWORD size, DWORD* read) {
    *read = 0;
    if (!(m_access & GENERIC_READ)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(m_lock);
    auto* p = static_cast<char*>(buffer);
    // The host may return less than was asked, so 100 bytes may come as 60 and then 40. After an
    // error partway, *read keeps the count moved so far.
    while (*read < size) {
        ssize_t n = ::read(m_fd, p + *read, size - *read);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetLastError(HostFileInfo::ErrorFromErrno(errno, m_hostPath));
            return FALSE;
        }
        if (n == 0)
            break; // end of file: success with fewer bytes, as Windows answers
        *read += static_cast<DWORD>(n);
    }
    return TRUE;
}

BOOL FileObject::Write(const void* buffer, DWORD size, DWORD* written) {
    *written = 0;
    if (!(m_access & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(m_lock);
    auto* p = static_cast<const char*>(buffer);
    // Loops until everything is written, so TRUE means the full size; CopyContents relies on this.
    while (*written < size) {
        ssize_t n = ::write(m_fd, p + *written, size - *written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetLastError(HostFileInfo::ErrorFromErrno(errno, m_hostPath));
            return FALSE;
        }
        *written += static_cast<DWORD>(n);
    }
    return TRUE;
}

// Works out the absolute target before moving, so that a negative one leaves the position where it
// was. In a 100-byte file, -10 from FILE_END gives 90, and -200 fails with ERROR_NEGATIVE_SEEK. A
// target past the end is accepted and does not lengthen the file by itself.
DWORD FileObject::Seek(LONG distance, LONG* high, DWORD method) {
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part the distance is one 64-bit number; without, a signed 32-bit one.
    int64_t move = high ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*high)) << 32) |
                                               static_cast<uint32_t>(distance))
                        : static_cast<int64_t>(distance);
    // With a high part of -1, a distance of -10 still joins to -10, as the low half is taken as
    // unsigned.
    std::lock_guard<std::mutex> g(m_lock);
    off_t at = lseek(m_fd, 0, SEEK_CUR);
    struct stat st;
    if (at < 0 || fstat(m_fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? at : st.st_size;
    int64_t target = base + move;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(m_fd, target, SEEK_SET) < 0) {
        SetLastError(HostFileInfo::ErrorFromErrno(errno, m_hostPath));
        return INVALID_SET_FILE_POINTER;
    }
    if (high)
        *high = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    SetLastError(ERROR_SUCCESS); // callers tell a position of 0xFFFFFFFF from a failure this way
    return static_cast<DWORD>(target);
}

DWORD FileObject::Size(DWORD* high) {
    struct stat st;
    if (fstat(m_fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (high)
        *high = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF looks like INVALID_FILE_SIZE; the cleared error tells callers such
    // as FileMapping::CreateForFile that it is a size.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL FileObject::SetEnd() {
    if (!(m_access & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The file is cut or extended to the current position, and the lock keeps that position from
    // moving between the two calls. Added bytes read as zeros.
    std::lock_guard<std::mutex> g(m_lock);
    off_t at = lseek(m_fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(m_fd, at) != 0) {
        SetLastError(HostFileInfo::ErrorFromErrno(errno, m_hostPath));
        return FALSE;
    }
    return TRUE;
}

BOOL FileObject::Flush() {
    if (fsync(m_fd) != 0) {
        SetLastError(HostFileInfo::ErrorFromErrno(errno, m_hostPath));
        return FALSE;
    }
    return TRUE;
}

} // namespace velmora
