// The table behind GDI handles: memory DCs, bitmaps, fonts, brushes and pens, the stock objects
// (whose handles GetStockObject hands out), and the state of the screen's and windows' DCs.
// Every GDI call holds Lock() while it works; text drawing shares FreeType faces under it.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "DeviceContext.h"
#include "GdiObject.h"

namespace velmora {

class GdiObjects {
public:
    static GdiObjects& Get();

    std::recursive_mutex& Lock() { return lock_; }

    HGDIOBJ Insert(std::shared_ptr<GdiObject> object);
    // A table object, a stock object or the default bitmap; null when the handle names none.
    std::shared_ptr<GdiObject> Find(HGDIOBJ handle);
    template <class T> std::shared_ptr<T> FindAs(HGDIOBJ handle, DWORD type) {
        auto object = Find(handle);
        return object && object->Type() == type ? std::static_pointer_cast<T>(object) : nullptr;
    }
    bool Remove(HGDIOBJ handle);
    // Stock objects and the default bitmap outlive DeleteObject.
    bool Permanent(HGDIOBJ handle) const;
    HGDIOBJ DefaultBitmap() const { return defaultBitmap_; }

    // A memory DC with the default objects selected.
    std::shared_ptr<DeviceContext> NewMemoryDC();
    // A memory DC, or the state of the screen's or a window's DC; null for anything else.
    std::shared_ptr<DeviceContext> FindDC(HDC hdc);
    // FindDC, with ERROR_INVALID_HANDLE set when it finds none.
    std::shared_ptr<DeviceContext> FindValidDC(HDC hdc);

private:
    GdiObjects();
    std::shared_ptr<GdiObject> Stock(int index);
    void SelectDefaults(DeviceContext& dc);

    std::recursive_mutex lock_;
    std::map<HGDIOBJ, std::shared_ptr<GdiObject>> objects_;
    std::map<int, std::shared_ptr<GdiObject>> stock_;
    std::map<HDC, std::shared_ptr<DeviceContext>> displays_;
    HGDIOBJ defaultBitmap_ = nullptr;
    uintptr_t next_ = 0x60000004;
};

} // namespace velmora
