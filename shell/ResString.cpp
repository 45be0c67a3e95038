#include "ResString.h"

#include <iterator>

#include "GUI_Quillon.h"
#include "WinMain.h"

namespace {

constexpr int kLanguageStride = 1000;
// "Connected", "Hold", "Dialing", "Incoming Call", "Waiting Call".
constexpr int kCallStateStrings[] = {210, 128, 129, 130, 131};

} // namespace

LPCWSTR GetResString(int id, int idLanguage) {
    DWORD base = idLanguage == -1 ? g_dwStringBase : static_cast<DWORD>(idLanguage) * kLanguageStride;
    // No buffer size: LoadString hands out a pointer to the stored text.
    LPCWSTR text = nullptr;
    LoadString(g_hInstance, static_cast<UINT>(id) + base, reinterpret_cast<LPWSTR>(&text), 0);
    // A language without this text shows the English one.
    if (!text && base != 0)
        LoadString(g_hInstance, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
    return text;
}

LPCWSTR GetCallStateText(int state) {
    if (state < 0 || state >= static_cast<int>(std::size(kCallStateStrings)))
        return nullptr;
    return GetResString(kCallStateStrings[state], -1);
}
