// The registry calls on values and the enumeration of keys and values.
#include <cstring>

#include "RegistryHandles.h"
#include "winreg.h"

using velmora::RegistryHandles;
using velmora::RegistryStore;
using velmora::RegistryValue;

namespace {

// A null name becomes an empty view, because a string_view may not be built from a null pointer.
std::u16string_view View(LPCWSTR s) {
    return s ? std::u16string_view(s) : std::u16string_view();
}

// Data out as Windows answers: no buffer gives the size; a short one ERROR_MORE_DATA and the size needed.
LONG CopyData(const std::vector<BYTE>& data, LPBYTE out, LPDWORD size) {
    // Both callers turn away a buffer that comes without a size, so out is null here as well and
    // there is nothing to report.
    if (!size)
        return ERROR_SUCCESS;
    DWORD needed = static_cast<DWORD>(data.size());
    // With 10 bytes stored and *size at 4, the caller gets 10 and ERROR_MORE_DATA, and its buffer
    // stays untouched. Without a buffer the same 10 comes back with ERROR_SUCCESS from the end of
    // the function.
    if (out && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (out && needed)
        std::memcpy(out, data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// A name out into a buffer of *cch characters, terminator included; on success *cch excludes it.
LONG CopyName(const std::u16string& name, LPWSTR out, LPDWORD cch) {
    if (!out || !cch)
        return ERROR_INVALID_PARAMETER;
    // "Run" needs *cch to be at least 4. When it is less, *cch keeps the caller's number, so
    // unlike CopyData this does not tell the size needed.
    if (name.size() + 1 > *cch)
        return ERROR_MORE_DATA;
    std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *cch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

void Set(LPDWORD out, DWORD value) {
    if (out)
        *out = value;
}

} // namespace

LONG RegQueryValueEx(HKEY hKey, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    RegistryValue value;
    // The value is first read whole into a local record; the caller's buffers are filled only
    // after WithKey has returned.
    LONG r = RegistryHandles::WithKey(
        hKey, [&](RegistryStore& store, int64_t key) { return store.GetValue(key, View(name), &value); });
    if (r != ERROR_SUCCESS)
        return r;
    // Set before the data is copied, so the caller learns the type even when its buffer turns out
    // too short.
    Set(type, value.type);
    return CopyData(value.data, data, size);
}

LONG RegSetValueEx(HKEY hKey, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    // A null pointer with size 0 is let through and stores a value without data.
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    LONG r = RegistryHandles::WithKey(hKey, [&](RegistryStore& store, int64_t key) {
        return store.SetValue(key, View(name), type, data, size);
    });
    RegistryHandles::Changed();
    return r;
}

LONG RegDeleteValue(HKEY hKey, LPCWSTR name) {
    LONG r = RegistryHandles::WithKey(
        hKey, [&](RegistryStore& store, int64_t key) { return store.DeleteValue(key, View(name)); });
    RegistryHandles::Changed();
    return r;
}

LONG RegEnumKeyEx(HKEY hKey, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD, LPWSTR cls, LPDWORD cchClass,
                  PFILETIME written) {
    if (!name || !cchName)
        return ERROR_INVALID_PARAMETER;
    velmora::RegistrySubKey sub;
    LONG r = RegistryHandles::WithKey(
        hKey, [&](RegistryStore& store, int64_t key) { return store.SubKeyAt(key, index, &sub); });
    if (r != ERROR_SUCCESS)
        return r;
    // On success *cchName shrinks to the name's length, so a caller that enumerates must set it
    // back to its buffer size before each call: after "Run" it holds 3, too few for the next name
    // of three characters or more.
    if ((r = CopyName(sub.name, name, cchName)) != ERROR_SUCCESS)
        return r;
    // The class is copied only when both pointers are given. If its buffer is too short the call
    // fails, although the name and *cchName have already been written.
    if (cls && cchClass && (r = CopyName(sub.cls, cls, cchClass)) != ERROR_SUCCESS)
        return r;
    if (written)
        *written = sub.written;
    return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY hKey, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD, LPDWORD type, LPBYTE data,
                  LPDWORD size) {
    if (!name || !cchName || (data && !size))
        return ERROR_INVALID_PARAMETER;
    RegistryValue value;
    LONG r = RegistryHandles::WithKey(
        hKey, [&](RegistryStore& store, int64_t key) { return store.ValueAt(key, index, &value); });
    if (r != ERROR_SUCCESS)
        return r;
    // The name goes first: if it does not fit, neither type nor data is touched. If only the data
    // does not fit, name and type are already filled in.
    if ((r = CopyName(value.name, name, cchName)) != ERROR_SUCCESS)
        return r;
    Set(type, value.type);
    return CopyData(value.data, data, size);
}

LONG RegQueryInfoKey(HKEY hKey, LPWSTR cls, LPDWORD cchClass, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                     LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                     LPDWORD securityDescriptor, PFILETIME written) {
    velmora::RegistryKeyInfo info;
    LONG r = RegistryHandles::WithKey(
        hKey, [&](RegistryStore& store, int64_t key) { return store.Info(key, &info); });
    if (r != ERROR_SUCCESS)
        return r;
    // A class buffer that is too short ends the call before any of the counts is set.
    if (cls && cchClass && (r = CopyName(info.cls, cls, cchClass)) != ERROR_SUCCESS)
        return r;
    // Without a buffer the class length is still reported, terminator excluded: 8 for a class of
    // eight characters, which then needs a buffer of 9.
    if (!cls && cchClass)
        *cchClass = static_cast<DWORD>(info.cls.size());
    Set(subKeys, info.subKeys);
    Set(maxSubKeyLen, info.maxSubKeyLen);
    Set(maxClassLen, info.maxClassLen);
    Set(values, info.values);
    Set(maxValueNameLen, info.maxValueNameLen);
    Set(maxValueLen, info.maxValueLen);
    Set(securityDescriptor, 0);
    if (written)
        *written = info.written;
    return ERROR_SUCCESS;
}
