// "ddraw.dll": the display driver's DirectDraw entry point, for callers that bind it by name
// (LoadLibrary and GetProcAddress) as they would on the unit.
#include "wintypes.h"

struct IDirectDraw;
struct IUnknown;

namespace velmora {
HRESULT CreateDirectDraw(GUID* pGuid, IDirectDraw** ppDD, IUnknown* pOuter);
}

extern "C" __attribute__((visibility("default"))) HRESULT DirectDrawCreate(GUID* pGuid, IDirectDraw** ppDD,
                                                                           IUnknown* pOuter) {
    return velmora::CreateDirectDraw(pGuid, ppDD, pOuter);
}
