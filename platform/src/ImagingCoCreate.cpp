// CoCreateInstance: the imaging factory is the one class served in process.
#include "ImagingFactory.h"
#include "objbase.h"

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualCLSID(rclsid, CLSID_ImagingFactory) || !(dwClsContext & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    auto* factory = new velmora::ImagingFactory();
    HRESULT hr = factory->QueryInterface(riid, ppv);
    // The factory starts with one reference and QueryInterface adds one on success, so the count
    // runs 1, 2, 1; when riid is refused, this call deletes the factory.
    factory->Release();
    return hr;
}
