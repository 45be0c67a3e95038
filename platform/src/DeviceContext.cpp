/*
 * Keeps the selected objects of a device context in four slots and picks the surface that drawing
 * goes to. Select fills a slot by the object's type, and the typed getters cast that slot back,
 * relying on this match. Bitmaps also carry a pointer back to the context that holds them, which
 * Select and the destructor maintain.
 */
#include "DeviceContext.h"

namespace velmora {

namespace {

int SlotIndex(DWORD type) {
    switch (type) {
    case OBJ_PEN:
        return 0;
    case OBJ_BRUSH:
        return 1;
    case OBJ_FONT:
        return 2;
    case OBJ_BITMAP:
        return 3;
    default:
        return -1;
    }
}

} // namespace

DeviceContext::DeviceContext(bool memory, HDC display) : memory_(memory), display_(display) {}

DeviceContext::~DeviceContext() {
    // The bitmap may outlive this context, so its back pointer is cleared, but only if no other
    // context has become its owner since.
    if (auto* bitmap = static_cast<DibSection*>(slots_[3].object.get()); bitmap && bitmap->Owner() == this)
        bitmap->SetOwner(nullptr);
}

DeviceContext::Slot* DeviceContext::Selected(DWORD type) {
    int i = SlotIndex(type);
    return i < 0 ? nullptr : &slots_[i];
}

HGDIOBJ DeviceContext::Select(HGDIOBJ handle, std::shared_ptr<GdiObject> object) {
    Slot* slot = Selected(object->Type());
    if (!slot)
        return nullptr;
    if (object->Type() == OBJ_BITMAP) {
        // The old bitmap is released before the new one is claimed, so selecting the same bitmap
        // again leaves it owned by this context.
        if (auto* old = static_cast<DibSection*>(slot->object.get()); old && old->Owner() == this)
            old->SetOwner(nullptr);
        static_cast<DibSection*>(object.get())->SetOwner(this);
    }
    HGDIOBJ previous = slot->handle;
    slot->handle = handle;
    slot->object = std::move(object);
    return previous;
}

DibSection* DeviceContext::Surface() {
    return memory_ ? static_cast<DibSection*>(slots_[3].object.get()) : windowSurface_.get();
}

void DeviceContext::ProvideWindowSurface(int width, int height) {
    if (width <= 0 || height <= 0) {
        windowSurface_.reset();
        return;
    }
    if (windowSurface_ && windowSurface_->Width() == width && windowSurface_->Height() == height)
        return;
    // A changed size makes a fresh white surface; the earlier picture is not carried over.
    windowSurface_ =
        std::make_shared<DibSection>(width, height, true, PixelFormat(32, 0xFF0000, 0xFF00, 0xFF), BI_RGB);
    windowSurface_->Fill(RECT{0, 0, width, height}, 0xFFFFFF);
}

GdiFont* DeviceContext::Font() {
    return static_cast<GdiFont*>(slots_[2].object.get());
}

GdiBrush* DeviceContext::Brush() {
    return static_cast<GdiBrush*>(slots_[1].object.get());
}

GdiPen* DeviceContext::Pen() {
    return static_cast<GdiPen*>(slots_[0].object.get());
}

} // namespace velmora
