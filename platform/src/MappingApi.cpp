// File mappings and their views.
#include "FileMapping.h"
#include "HandleTable.h"
#include "MappingView.h"
#include "winbase.h"

using velmora::FileMapping;
using velmora::HandleTable;
using velmora::MappingView;

namespace {

// Gives a new mapping its handle. The last error is saved around the table insertion, so the
// caller sees what the creating call left there. A null mapping stays null, with that call's error
// untouched.
HANDLE Insert(std::shared_ptr<FileMapping> mapping) {
    if (!mapping)
        return nullptr;
    DWORD error = GetLastError();
    HANDLE h = HandleTable::Insert(std::move(mapping));
    SetLastError(error);
    return h;
}

} // namespace

HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                         DWORD dwMaximumSizeLow, LPCWSTR lpName) {
    // The low byte holds the page protection; section flags above it are dropped. PAGE_READWRITE |
    // SEC_COMMIT is 0x8000004 and passes as 0x04.
    DWORD protect = flProtect & 0xFFu;
    if (protect != PAGE_READONLY && protect != PAGE_READWRITE && protect != PAGE_WRITECOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32.
    // High 1 and low 0x10 give 0x100000010.
    uint64_t size = (static_cast<uint64_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
    // INVALID_HANDLE_VALUE asks for a mapping with no file behind it. A null or empty name makes a
    // local one.
    if (hFile == INVALID_HANDLE_VALUE) {
        if (lpName && *lpName)
            return Insert(FileMapping::CreateNamed(lpName, size, false));
        return Insert(FileMapping::CreateLocal(size));
    }
    // A file's mapping stays in this process, named or not.
    auto file = HandleTable::Get(hFile);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Read-only and copy-on-write both pass false here; the page protection is not handed on in
    // any other form.
    return Insert(FileMapping::CreateForFile(std::move(file), size, protect == PAGE_READWRITE));
}

HANDLE OpenFileMapping(DWORD, BOOL, LPCWSTR lpName) {
    if (!lpName || !*lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Opening shares the factory of named creation; size 0 and the true flag set it apart from a
    // creating call.
    return Insert(FileMapping::CreateNamed(lpName, 0, true));
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD, DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                     SIZE_T dwNumberOfBytesToMap) {
    auto mapping = HandleTable::GetAs<FileMapping>(hFileMappingObject);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    uint64_t offset = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    return MappingView::Map(std::move(mapping), offset, dwNumberOfBytesToMap);
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
    return MappingView::Unmap(lpBaseAddress) ? TRUE : FALSE;
}

BOOL FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush) {
    return MappingView::Flush(lpBaseAddress, dwNumberOfBytesToFlush) ? TRUE : FALSE;
}
