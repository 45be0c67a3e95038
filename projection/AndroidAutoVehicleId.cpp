#include "AndroidAutoVehicleId.h"

#include <cstdlib>

#include "base/RegistryKey.h"

namespace {

const WCHAR kKey[] = u"Ident\\";
const WCHAR kValue[] = u"VehicleID";
// Only the first 61 characters can be chosen: the index is taken mod 61, so 'Z' never is.
const char kAlphabet[] = "1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::string Stored() {
    CRegistryKey key;
    WCHAR text[40] = {};
    if (!key.Open(HKEY_LOCAL_MACHINE, kKey, KEY_READ) || !key.GetString(kValue, text, 40))
        return {};
    std::string id;
    for (const WCHAR* p = text; *p && id.size() < 39; ++p) {
        if (*p > 0x7f)
            return {};
        id += static_cast<char>(*p);
    }
    return id;
}

} // namespace

void CAndroidAutoVehicleId::Generate() {
    NKDbgPrintfW(u"==GenerateId==\r\n");
    std::string existing = Stored();
    if (!existing.empty()) {
        NKDbgPrintfW(u"==GenerateId: already exist: %S \r\n", existing.c_str());
        return;
    }
    srand(GetTickCount());
    char id[37] = {};
    // The counter and the generator together: no sleep between characters (a worker that sleeps holds
    // up the panel's teardown), so the counter alone could repeat.
    for (int i = 0; i < 36; ++i) {
        LARGE_INTEGER counter;
        long long base = QueryPerformanceCounter(&counter) ? counter.QuadPart : 0;
        long long pick = (base + rand()) % 61;
        id[i] = kAlphabet[pick < 0 ? -pick : pick];
    }
    for (int dash : {8, 13, 18, 23})
        id[dash] = '-';
    NKDbgPrintfW(u"==GenerateId: succeed: %S \r\n", id);
    CRegistryKey key;
    WCHAR wide[37] = {};
    for (int i = 0; i < 36; ++i)
        wide[i] = static_cast<WCHAR>(id[i]);
    if (key.Create(HKEY_LOCAL_MACHINE, kKey))
        key.SetString(kValue, wide);
}

std::string CAndroidAutoVehicleId::Get() {
    if (Stored().empty())
        Generate();
    std::string id = Stored();
    if (id.empty())
        return kFallback;
    NKDbgPrintfW(u"==getId: succeed: %S \r\n", id.c_str());
    return id;
}
