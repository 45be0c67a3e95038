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

// A read or write on the handle's object; the count comes back even when it fails, 0 for a bad handle.
template <typename Io> BOOL Transfer(HANDLE h, LPDWORD lpDone, Io io) {
    auto object = Lookup(h);
    DWORD done = 0;
    BOOL ok = object ? io(*object, &done) : FALSE;
    if (lpDone)
        *lpDone = done;
    return ok;
}

} // namespace

BOOL CloseHandle(HANDLE hObject) {
    // The current-thread pseudo handle needs no closing; Windows answers TRUE.
    if (hObject == reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)))
        return TRUE;
    return HandleTable::Close(hObject);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD n, LPDWORD lpRead, LPOVERLAPPED) {
    return Transfer(hFile, lpRead,
                    [&](KernelObject& object, DWORD* got) { return object.Read(lpBuffer, n, got); });
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD n, LPDWORD lpWritten, LPOVERLAPPED) {
    return Transfer(hFile, lpWritten,
                    [&](KernelObject& object, DWORD* put) { return object.Write(lpBuffer, n, put); });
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
