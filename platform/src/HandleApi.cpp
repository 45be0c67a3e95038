// The handle operations that every kind of kernel object answers in its own way.
#include "HandleTable.h"
#include "winhandle.h"

using velmora::HandleTable;
using velmora::KernelObject;

namespace {

std::shared_ptr<KernelObject> Lookup(HANDLE h) {
    auto object = HandleTable::Get(h);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

} // namespace

BOOL CloseHandle(HANDLE hObject) {
    // The current-thread pseudo handle needs no closing; Windows answers TRUE.
    if (hObject == reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)))
        return TRUE;
    return HandleTable::Close(hObject);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD n, LPDWORD lpRead, LPOVERLAPPED) {
    auto object = Lookup(hFile);
    if (!object) {
        if (lpRead)
            *lpRead = 0;
        return FALSE;
    }
    DWORD got = 0;
    BOOL ok = object->Read(lpBuffer, n, &got);
    if (lpRead)
        *lpRead = got;
    return ok;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD n, LPDWORD lpWritten, LPOVERLAPPED) {
    auto object = Lookup(hFile);
    if (!object) {
        if (lpWritten)
            *lpWritten = 0;
        return FALSE;
    }
    DWORD put = 0;
    BOOL ok = object->Write(lpBuffer, n, &put);
    if (lpWritten)
        *lpWritten = put;
    return ok;
}

DWORD SetFilePointer(HANDLE hFile, LONG distance, PLONG high, DWORD method) {
    auto object = Lookup(hFile);
    return object ? object->Seek(distance, high, method) : INVALID_SET_FILE_POINTER;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD high) {
    auto object = Lookup(hFile);
    return object ? object->Size(high) : INVALID_FILE_SIZE;
}

BOOL SetEndOfFile(HANDLE hFile) {
    auto object = Lookup(hFile);
    return object ? object->SetEnd() : FALSE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
    auto object = Lookup(hFile);
    return object ? object->Flush() : FALSE;
}

BOOL DeviceIoControl(HANDLE hDevice, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPOVERLAPPED) {
    auto object = Lookup(hDevice);
    if (!object) {
        if (returned)
            *returned = 0;
        return FALSE;
    }
    DWORD n = 0;
    BOOL ok = object->IoControl(code, in, inSize, out, outSize, &n);
    if (returned)
        *returned = n;
    return ok;
}
