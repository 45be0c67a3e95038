// Selecting, describing and deleting GDI objects; brushes and pens.
#include "GdiObjects.h"

using velmora::DeviceContext;
using velmora::DibSection;
using velmora::GdiBrush;
using velmora::GdiObjects;
using velmora::GdiPen;

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    auto dc = table.FindDC(hdc);
    auto object = table.Find(h);
    // Selected() gives the DC's slot for a type; a null slot means that type cannot be selected
    // into this DC.
    if (!dc || !object || !dc->Selected(object->Type())) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (object->Type() == OBJ_BITMAP) {
        auto* bitmap = static_cast<DibSection*>(object.get());
        // A bitmap may be in one DC at a time. Selecting it again into the same DC is allowed, and
        // the default bitmap is exempt because every memory DC made by NewMemoryDC starts with it.
        bool elsewhere = bitmap->Owner() && bitmap->Owner() != dc.get();
        if (!dc->Memory() || (elsewhere && h != table.DefaultBitmap())) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    return dc->Select(h, std::move(object));
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT uObjectType) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    auto dc = table.FindDC(hdc);
    // A bad DC and a type without a slot both end in null, and no error code is set here for
    // either.
    DeviceContext::Slot* slot = dc ? dc->Selected(uObjectType) : nullptr;
    return slot ? slot->handle : nullptr;
}

BOOL DeleteObject(HGDIOBJ hObject) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    // These handles are shared by many DCs, so the call reports success and leaves them in place.
    if (table.Permanent(hObject))
        return TRUE;
    // Memory DCs sit in the same table as other objects, so Find can return one here; this call
    // refuses it.
    auto object = table.Find(hObject);
    if (!object || object->Type() == OBJ_MEMDC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The caller still holds the pixel pointer of a bitmap in a DC: it stays until it is deselected.
    if (object->Type() == OBJ_BITMAP && static_cast<DibSection*>(object.get())->Owner()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A font, pen or brush still selected stays usable in that DC until it is replaced.
    table.Remove(hObject);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ h) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    if (auto object = table.Find(h))
        return object->Type();
    // Find has already covered memory DCs, so this lookup is for the DCs of the screen and
    // windows, which are kept in a separate map.
    if (auto dc = table.FindDC(reinterpret_cast<HDC>(h)))
        return dc->Type();
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

int GetObject(HGDIOBJ h, int c, LPVOID pv) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    auto object = table.Find(h);
    // A null pv asks for the size needed, so c matters only with a buffer. It must then be
    // positive, because the font and pen descriptions pass the smaller of c and their size to
    // memcpy, where a negative value would become a huge length.
    if (!object || (pv && c <= 0)) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    return object->Describe(c, pv);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    return static_cast<HBRUSH>(table.Insert(std::make_shared<GdiBrush>(color)));
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    // The range takes in solid, the dash and dot styles and null; in GDI's numbering
    // PS_INSIDEFRAME comes after PS_NULL and is refused.
    if (iStyle < PS_SOLID || iStyle > PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HPEN>(table.Insert(std::make_shared<GdiPen>(iStyle, cWidth, color)));
}
