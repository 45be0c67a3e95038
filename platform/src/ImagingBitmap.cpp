/*
 * Hands out converted copies of a stored RGBA picture through a lock and unlock pair. LockBits has
 * ImagingScaler build the asked rectangle in the asked format in m_locked and gives the caller a
 * pointer into it; UnlockBits frees that copy. The stored pixels stay unchanged throughout, and
 * the reference count decides when the object goes.
 */
#include "ImagingBitmap.h"

#include "ImagingScaler.h"

namespace velmora {

ImagingBitmap::ImagingBitmap(std::vector<uint8_t> rgba, UINT width, UINT height, PixelFormatID format)
    : m_rgba(std::move(rgba)), m_width(width), m_height(height), m_format(format) {}

HRESULT ImagingBitmap::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject)
        return E_POINTER;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IBitmapImage)) {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *ppvObject = static_cast<IBitmapImage*>(this);
    return S_OK;
}

ULONG ImagingBitmap::AddRef() {
    return ++m_refs;
}

ULONG ImagingBitmap::Release() {
    // The new count is kept in a local because the member is gone once the object has deleted
    // itself.
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ImagingBitmap::GetSize(SIZE* pSize) {
    if (!pSize)
        return E_POINTER;
    pSize->cx = static_cast<LONG>(m_width);
    pSize->cy = static_cast<LONG>(m_height);
    return S_OK;
}

HRESULT ImagingBitmap::GetPixelFormatID(PixelFormatID* pPixelFormat) {
    if (!pPixelFormat)
        return E_POINTER;
    *pPixelFormat = m_format;
    return S_OK;
}

HRESULT ImagingBitmap::LockBits(const RECT* pRect, UINT flags, PixelFormatID pixelFormat,
                                BitmapData* pLockedBitmapData) {
    if (!pLockedBitmapData)
        return E_POINTER;
    RECT rect = pRect ? *pRect : RECT{0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)};
    // An empty or inverted rectangle is refused too, so the subtractions below give at least 1.
    bool inside = rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
                  rect.right <= static_cast<LONG>(m_width) && rect.bottom <= static_cast<LONG>(m_height);
    // Only reading is served: nothing would carry written pixels back.
    if (!inside || flags != ImageLockModeRead || ImagingScaler::BytesPerPixel(pixelFormat) == 0)
        return E_INVALIDARG;
    // One lock at a time: a second would replace m_locked and leave the first caller's Scan0
    // dangling.
    if (m_bLocked)
        return E_FAIL;
    m_locked = ImagingScaler::Convert(m_rgba, m_width, rect, pixelFormat);
    m_bLocked = true;
    pLockedBitmapData->Width = static_cast<UINT>(rect.right - rect.left);
    pLockedBitmapData->Height = static_cast<UINT>(rect.bottom - rect.top);
    // Rows are packed without padding: a lock 3 pixels wide in a 24-bit format has a stride of 9,
    // not 12.
    pLockedBitmapData->Stride =
        static_cast<INT>(pLockedBitmapData->Width * ImagingScaler::BytesPerPixel(pixelFormat));
    pLockedBitmapData->PixelFormat = pixelFormat;
    pLockedBitmapData->Scan0 = m_locked.data();
    pLockedBitmapData->Reserved = 0;
    return S_OK;
}

HRESULT ImagingBitmap::UnlockBits(const BitmapData* pLockedBitmapData) {
    if (!pLockedBitmapData)
        return E_POINTER;
    // Only the pointer LockBits gave out ends the lock; a refused call leaves it in force.
    if (!m_bLocked || pLockedBitmapData->Scan0 != m_locked.data())
        return E_INVALIDARG;
    m_bLocked = false;
    m_locked.clear();
    m_locked.shrink_to_fit();
    return S_OK;
}

} // namespace velmora
