// The registry calls on keys: open, create, close, delete.
#include "winreg.h"

#include "RegistryHandles.h"

using velmora::RegistryHandles;
using velmora::RegistryStore;

namespace {

// A string view must not be built from a null pointer, so a missing string is passed on as an
// empty one.
std::u16string_view View(LPCWSTR s) {
    return s ? std::u16string_view(s) : std::u16string_view();
}

} // namespace

namespace velmora {

void Registry::Reopen() {
    RegistryHandles::Reset();
}

LONG Registry::LayDefaults() {
    LONG r = RegistryHandles::LayDefaults();
    // Called even when laying failed, since some values may have been written before the error.
    RegistryHandles::Changed();
    return r;
}

} // namespace velmora

// WithKey turns the handle into a store and a key id, and the lambda leaves the opened key's id in
// a local. A handle is made from it only on success, so after a failure the caller finds null in
// result. The options and access mask have no effect.
LONG RegOpenKeyEx(HKEY hKey, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    int64_t id = 0;
    LONG r = RegistryHandles::WithKey(
        hKey, [&](RegistryStore& store, int64_t key) { return store.OpenKey(key, View(subKey), &id); });
    if (r == ERROR_SUCCESS)
        *result = RegistryHandles::Insert(id);
    return r;
}

LONG RegCreateKeyEx(HKEY hKey, LPCWSTR subKey, DWORD, LPWSTR cls, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                    PHKEY result, LPDWORD disposition) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    int64_t id = 0;
    bool created = false;
    LONG r = RegistryHandles::WithKey(hKey, [&](RegistryStore& store, int64_t key) {
        return store.CreateKey(key, View(subKey), View(cls), &id, &created);
    });
    // On failure disposition is left untouched; only result has been cleared.
    if (r != ERROR_SUCCESS)
        return r;
    *result = RegistryHandles::Insert(id);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
    return RegistryHandles::Close(hKey);
}

LONG RegFlushKey(HKEY hKey) {
    // Every change is already durable when its call returns; only the handle is checked.
    return RegistryHandles::WithKey(hKey, [](RegistryStore& store, int64_t key) {
        // Only the status of the lookup matters; the info itself is dropped.
        velmora::RegistryKeyInfo info;
        return store.Info(key, &info);
    });
}

LONG RegDeleteKey(HKEY hKey, LPCWSTR subKey) {
    // An empty path would name the key behind the handle itself, so a subkey is required.
    if (!subKey || !*subKey)
        return ERROR_INVALID_PARAMETER;
    LONG r = RegistryHandles::WithKey(
        hKey, [&](RegistryStore& store, int64_t key) { return store.DeleteKey(key, View(subKey)); });
    // Runs whatever the outcome of the delete.
    RegistryHandles::Changed();
    return r;
}
