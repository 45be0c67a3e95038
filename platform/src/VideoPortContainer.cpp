/*
 * Tells callers the limits and connections of the port and creates ports for descriptions that
 * keep to them. The description is checked before the port is built, so a port made here starts
 * with a nonzero field size and interval.
 */
#include "VideoPortContainer.h"

#include <algorithm>
#include <iterator>

#include "VideoPort.h"

namespace velmora {
namespace {

const DDVIDEOPORTCONNECT kConnections[] = {
    {sizeof(DDVIDEOPORTCONNECT), 8, DDVPTYPE_E_HREFH_VREFH, 0},
    {sizeof(DDVIDEOPORTCONNECT), 8, DDVPTYPE_CCIR656, 0},
};

// Only the type GUID is compared; the port width and flags of the description play no part.
bool Offered(const DDVIDEOPORTCONNECT& c) {
    return std::any_of(std::begin(kConnections), std::end(kConnections),
                       [&c](const DDVIDEOPORTCONNECT& k) { return IsEqualGUID(k.guidTypeID, c.guidTypeID); });
}

// The field interval may be at most one second: 1000000 microseconds pass, 0 and 1000001 are
// refused.
bool Acceptable(const DDVIDEOPORTDESC& d) {
    return d.dwSize == sizeof d && d.dwVideoPortID == VideoPortContainer::kPortId && d.dwFieldWidth > 0 &&
           d.dwFieldWidth <= VideoPortContainer::kMaxWidth && d.dwFieldHeight > 0 &&
           d.dwFieldHeight <= VideoPortContainer::kMaxHeight && d.dwMicrosecondsPerField > 0 &&
           d.dwMicrosecondsPerField <= 1000000 && d.VideoPortType.dwSize == sizeof(DDVIDEOPORTCONNECT) &&
           Offered(d.VideoPortType);
}

} // namespace

HRESULT VideoPortContainer::CreateVideoPort(DWORD dwFlags, LPDDVIDEOPORTDESC pDesc,
                                            IDirectDrawVideoPort** ppPort, IUnknown* pOuter) {
    // The output is cleared as soon as its pointer is known to be there, so every later refusal
    // leaves the caller a null port.
    if (!ppPort)
        return DDERR_INVALIDPARAMS;
    *ppPort = nullptr;
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::CreateVideoPort))
        return fault;
    // DDVPCREATE_VIDEOONLY is the one flag accepted, and aggregation under an outer object is
    // refused.
    if (!pDesc || pOuter || (dwFlags & ~DDVPCREATE_VIDEOONLY) || !Acceptable(*pDesc))
        return DDERR_INVALIDPARAMS;
    *ppPort = new VideoPort(*pDesc);
    return DD_OK;
}

// Reports the one port whatever capabilities are asked for. The callback's result is not needed,
// as nothing follows, and the structure it gets lives only until this call returns.
HRESULT VideoPortContainer::EnumVideoPorts(DWORD, LPDDVIDEOPORTCAPS, LPVOID pContext,
                                           LPDDENUMVIDEOCALLBACK pCallback) {
    if (!pCallback)
        return DDERR_INVALIDPARAMS;
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::EnumVideoPorts))
        return fault;
    DDVIDEOPORTCAPS caps = {};
    caps.dwSize = sizeof caps;
    caps.dwMaxWidth = kMaxWidth;
    caps.dwMaxHeight = kMaxHeight;
    caps.dwVideoPortID = kPortId;
    caps.dwFX = DDVP_CROP | DDVP_PRESCALE;
    caps.dwNumAutoFlipSurfaces = 2;
    pCallback(&caps, pContext);
    return DD_OK;
}

HRESULT VideoPortContainer::GetVideoPortConnectInfo(DWORD dwPortId, LPDWORD pNumEntries,
                                                    LPDDVIDEOPORTCONNECT pConnections) {
    if (!pNumEntries || dwPortId != kPortId)
        return DDERR_INVALIDPARAMS;
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::GetConnectInfo))
        return fault;
    const DWORD all = static_cast<DWORD>(std::size(kConnections));
    if (!pConnections) {
        *pNumEntries = all;
        return DD_OK;
    }
    // Room for one entry yields the external-sync connection, a count of 1 and DDERR_MOREDATA.
    DWORD n = std::min(*pNumEntries, all);
    std::copy(kConnections, kConnections + n, pConnections);
    *pNumEntries = n;
    return n < all ? DDERR_MOREDATA : DD_OK;
}

} // namespace velmora
