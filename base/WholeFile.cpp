/*
 * Reads a file into memory in one call, and saves one through a temporary neighbour: the new bytes
 * are written and flushed under the ".new" name and only then renamed over the old file.
 */
#include "WholeFile.h"

#include <cstdio>

#include "winfile.h"

namespace {

bool WriteWhole(const WCHAR* path, const std::vector<BYTE>& bytes) {
    HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // An empty vector skips WriteFile and leaves written at 0, which equals its size, so saving an
    // empty file counts as a success.
    bool ok = (bytes.empty() ||
               WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) &&
              written == bytes.size() && FlushFileBuffers(file);
    CloseHandle(file);
    return ok;
}

} // namespace

bool CWholeFile::Read(const WCHAR* path, std::vector<BYTE>* bytes) {
    DWORD attributes = GetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = SetFilePointer(file, 0, nullptr, FILE_END);
    // The end position is the size. The pointer has to go back to 0, or ReadFile would start at
    // the end and get nothing.
    bool ok = size != INVALID_SET_FILE_POINTER && SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0;
    if (ok) {
        bytes->resize(size);
        DWORD read = 0;
        ok = size == 0 || (ReadFile(file, bytes->data(), size, &read, nullptr) && read == size);
    }
    CloseHandle(file);
    return ok;
}

bool CWholeFile::Replace(const WCHAR* path, const std::vector<BYTE>& bytes) {
    WCHAR temp[MAX_PATH + 8];
    swprintf(temp, MAX_PATH + 8, u"%s.new", path);
    if (WriteWhole(temp, bytes) && MoveFileEx(temp, path, MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFile(temp);
    return false;
}
