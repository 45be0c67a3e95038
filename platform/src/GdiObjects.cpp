/*
 * Owns the objects behind GDI handles and turns a handle into its object. Find tries stock handles
 * first, building stock objects on demand, then the table that Insert fills, where memory DCs live
 * too. FindDC adds the DCs of the screen and of windows, which get the default objects when first
 * seen and sit in a map of their own. None of these methods takes the lock, so callers hold Lock()
 * around them.
 */
#include "GdiObjects.h"

#include "NativeWindowLayer.h"

#include <cstring>

#include "velmora/Resources.h"
#include "winuser.h"

namespace velmora {

namespace {

LOGFONT StockFont(const char16_t* face, LONG height) {
    LOGFONT lf{};
    // A negative height asks for a character height, not a cell height.
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = ANTIALIASED_QUALITY;
    // The copy includes the terminator and is bounded only by the name itself, so face must be
    // shorter than LF_FACESIZE.
    std::memcpy(lf.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * sizeof(char16_t));
    return lf;
}

} // namespace

GdiObjects& GdiObjects::Get() {
    static GdiObjects* table = new GdiObjects(); // lives to the end: static teardown may still draw
    return *table;
}

GdiObjects::GdiObjects() {
    // This takes the first handle, 0x60000004; the next object gets 0x60000008.
    defaultBitmap_ = Insert(DibSection::Monochrome());
}

HGDIOBJ GdiObjects::Insert(std::shared_ptr<GdiObject> object) {
    auto handle = reinterpret_cast<HGDIOBJ>(next_);
    next_ += 4;
    objects_[handle] = std::move(object);
    return handle;
}

std::shared_ptr<GdiObject> GdiObjects::Find(HGDIOBJ handle) {
    if (!handle)
        return nullptr;
    int stock = Resources::StockObjectIndex(handle);
    if (stock >= 0)
        return Stock(stock);
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : it->second;
}

bool GdiObjects::Remove(HGDIOBJ handle) {
    return objects_.erase(handle) > 0;
}

bool GdiObjects::Permanent(HGDIOBJ handle) const {
    return handle == defaultBitmap_ || Resources::StockObjectIndex(handle) >= 0;
}

std::shared_ptr<GdiObject> GdiObjects::Stock(int index) {
    auto known = stock_.find(index);
    if (known != stock_.end())
        return known->second;
    std::shared_ptr<GdiObject> object;
    switch (index) {
    case WHITE_BRUSH:
        object = std::make_shared<GdiBrush>(RGB(255, 255, 255));
        break;
    case LTGRAY_BRUSH:
        object = std::make_shared<GdiBrush>(RGB(192, 192, 192));
        break;
    case GRAY_BRUSH:
        object = std::make_shared<GdiBrush>(RGB(128, 128, 128));
        break;
    case DKGRAY_BRUSH:
        object = std::make_shared<GdiBrush>(RGB(64, 64, 64));
        break;
    case BLACK_BRUSH:
        object = std::make_shared<GdiBrush>(RGB(0, 0, 0));
        break;
    case NULL_BRUSH:
        object = std::make_shared<GdiBrush>(0, true);
        break;
    case WHITE_PEN:
        object = std::make_shared<GdiPen>(PS_SOLID, 1, RGB(255, 255, 255));
        break;
    case BLACK_PEN:
        object = std::make_shared<GdiPen>(PS_SOLID, 1, RGB(0, 0, 0));
        break;
    case NULL_PEN:
        object = std::make_shared<GdiPen>(PS_NULL, 1, 0);
        break;
    case 10: // OEM_FIXED_FONT
    case 11: // ANSI_FIXED_FONT
    case 16: // SYSTEM_FIXED_FONT
        object = std::make_shared<GdiFont>(StockFont(u"Courier New", -13));
        break;
    case 12: // ANSI_VAR_FONT
    case SYSTEM_FONT:
    case 14: // DEVICE_DEFAULT_FONT
    case DEFAULT_GUI_FONT:
        object = std::make_shared<GdiFont>(StockFont(u"Tahoma", -12));
        break;
    default: // the palette is nothing we draw with
        break;
    }
    // A null result is stored as well, so an index the switch does not draw with is answered from
    // the map next time.
    stock_[index] = object;
    return object;
}

void GdiObjects::SelectDefaults(DeviceContext& dc) {
    for (int stock : {BLACK_PEN, WHITE_BRUSH, SYSTEM_FONT}) {
        // The DC is given the stock handle along with the object, so GetCurrentObject can return a
        // handle that Find resolves.
        HGDIOBJ handle = GetStockObject(stock);
        dc.Select(handle, Find(handle));
    }
    if (dc.Memory())
        dc.Select(defaultBitmap_, Find(defaultBitmap_));
}

std::shared_ptr<DeviceContext> GdiObjects::NewMemoryDC() {
    auto dc = std::make_shared<DeviceContext>(true, nullptr);
    SelectDefaults(*dc);
    return dc;
}

std::shared_ptr<DeviceContext> GdiObjects::FindDC(HDC hdc) {
    if (!hdc)
        return nullptr;
    auto object = Find(reinterpret_cast<HGDIOBJ>(hdc));
    // A handle that names some other kind of object ends the search here and is not tried as a
    // display DC.
    if (object)
        return object->Type() == OBJ_MEMDC ? std::static_pointer_cast<DeviceContext>(object) : nullptr;
    // A window's DC counts only while WindowFromDC still finds its window, so this is asked again
    // on each lookup, even for a known DC.
    bool display = hdc == GetDC(nullptr) || WindowFromDC(hdc);
    auto known = displays_.find(hdc);
    if (known != displays_.end()) {
        if (display) {
            NativeWindowLayer::Provide(hdc, *known->second);
            return known->second;
        }
        // Dropping the old state means that the same handle value, if a new window gets it, starts
        // again with the default pen, brush and font.
        displays_.erase(known); // its window is gone
    }
    if (!display)
        return nullptr;
    auto dc = std::make_shared<DeviceContext>(false, hdc);
    SelectDefaults(*dc);
    displays_[hdc] = dc;
    // Provide runs for a new display DC and again on each later lookup of it.
    NativeWindowLayer::Provide(hdc, *dc);
    return dc;
}

std::shared_ptr<DeviceContext> GdiObjects::FindValidDC(HDC hdc) {
    auto dc = FindDC(hdc);
    if (!dc)
        SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

} // namespace velmora
