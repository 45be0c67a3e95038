#include "DirectDraw.h"

#include "DirectDrawSurface.h"

HRESULT DirectDraw::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject)
        return E_INVALIDARG;
    *ppvObject = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown))
        return E_NOINTERFACE;
    AddRef();
    *ppvObject = static_cast<IUnknown*>(this);
    return S_OK;
}

ULONG DirectDraw::AddRef() {
    return ++m_refs;
}

ULONG DirectDraw::Release() {
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// There is no exclusive mode here; every level is accepted.
HRESULT DirectDraw::SetCooperativeLevel(HWND, DWORD) {
    return DD_OK;
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC* pDesc, IDirectDrawSurface** ppSurface, IUnknown* pOuter) {
    if (!ppSurface)
        return DDERR_INVALIDPARAMS;
    *ppSurface = nullptr;
    if (!pDesc || pOuter || !(pDesc->dwFlags & DDSD_CAPS) ||
        !(pDesc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE))
        return DDERR_INVALIDPARAMS;
    *ppSurface = new DirectDrawSurface();
    return DD_OK;
}

HRESULT DirectDrawCreate(GUID* pGuid, IDirectDraw** ppDD, IUnknown* pOuter) {
    if (!ppDD)
        return DDERR_INVALIDPARAMS;
    *ppDD = nullptr;
    if (pGuid || pOuter) // only the default driver
        return DDERR_INVALIDPARAMS;
    *ppDD = new DirectDraw();
    return DD_OK;
}
