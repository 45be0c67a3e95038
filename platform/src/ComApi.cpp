// COM initialisation: a per-thread count, nothing behind it.
#include "objbase.h"

namespace {

thread_local int t_comInitCount = 0;

} // namespace

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
    const DWORD known = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE | COINIT_SPEED_OVER_MEMORY;
    if (dwCoInit & ~known)
        return E_INVALIDARG;
    return t_comInitCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (t_comInitCount > 0)
        --t_comInitCount;
}
