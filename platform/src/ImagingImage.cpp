/*
 * Keeps a picture in one of two states: encoded bytes with only its description known, or decoded
 * pixels with the bytes dropped. FromBytes starts in the first, and Pixels() moves to the second
 * when pixels are first wanted. GetImageInfo works in either state without decoding, while
 * GetThumbnail goes through Pixels() and yields a new image that starts out decoded.
 */
#include "ImagingImage.h"

#include <algorithm>

#include "ImagingScaler.h"
#include "windebug.h"

namespace velmora {
namespace {

constexpr UINT kDefaultThumbnailSide = 128;

void LogFailure(const std::string& origin, const std::string& reason) {
    OutputDebugStringA(("imaging: " + origin + ": " + reason + "\n").c_str());
}

} // namespace

ImagingImage::ImagingImage(std::vector<uint8_t> bytes, DecodedPicture info, std::string origin)
    : m_bytes(std::move(bytes)), m_picture(std::move(info)), m_origin(std::move(origin)) {}

// Needs a picture with its rgba filled: there are no bytes to decode, and m_bDecoded keeps
// Pixels() from trying.
ImagingImage::ImagingImage(DecodedPicture decoded) : m_picture(std::move(decoded)), m_bDecoded(true) {}

HRESULT ImagingImage::FromBytes(std::vector<uint8_t> bytes, const std::string& origin, IImage** ppImage) {
    if (!ppImage)
        return E_POINTER;
    *ppImage = nullptr;
    DecodedPicture info;
    std::string error;
    // Asks for no pixels, so a decoding error may still surface later, in Pixels().
    if (!ImageDecoder::Decode(bytes.data(), bytes.size(), false, &info, &error)) {
        LogFailure(origin, error);
        return E_FAIL;
    }
    *ppImage = new ImagingImage(std::move(bytes), std::move(info), origin);
    return S_OK;
}

HRESULT ImagingImage::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject)
        return E_POINTER;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IImage)) {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *ppvObject = static_cast<IImage*>(this);
    return S_OK;
}

ULONG ImagingImage::AddRef() {
    return ++m_refs;
}

ULONG ImagingImage::Release() {
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ImagingImage::GetImageInfo(ImageInfo* pImageInfo) {
    if (!pImageInfo)
        return E_POINTER;
    *pImageInfo = {};
    pImageInfo->RawDataFormat = m_picture.rawFormat;
    pImageInfo->PixelFormat = m_picture.sourceFormat;
    pImageInfo->Width = m_picture.width;
    pImageInfo->Height = m_picture.height;
    // The tile is reported as one full row, and the resolution as a fixed 96 dpi whatever the
    // picture is.
    pImageInfo->TileWidth = m_picture.width;
    pImageInfo->TileHeight = 1;
    pImageInfo->Xdpi = 96.0;
    pImageInfo->Ydpi = 96.0;
    return S_OK;
}

// The pointer refers to the image's own member, so it is good only while the image lives. A
// failure leaves the bytes in place, and the next call decodes again.
const DecodedPicture* ImagingImage::Pixels() {
    if (m_bDecoded)
        return &m_picture;
    DecodedPicture decoded;
    std::string error;
    if (!ImageDecoder::Decode(m_bytes.data(), m_bytes.size(), true, &decoded, &error)) {
        LogFailure(m_origin, error);
        return nullptr;
    }
    // Replaced only after a full success, so a failed decode does not disturb what GetImageInfo
    // reports.
    m_picture = std::move(decoded);
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_bDecoded = true;
    return &m_picture;
}

HRESULT ImagingImage::GetThumbnail(UINT thumbWidth, UINT thumbHeight, IImage** ppThumbImage) {
    if (!ppThumbImage)
        return E_POINTER;
    *ppThumbImage = nullptr;
    if (thumbWidth == 0 && thumbHeight == 0)
        thumbWidth = thumbHeight = kDefaultThumbnailSide;
    // Only one side being 0 is an error; both being 0 chose the default box above.
    if (thumbWidth == 0 || thumbHeight == 0)
        return E_INVALIDARG;
    const DecodedPicture* source = Pixels();
    if (!source)
        return E_FAIL;
    // Fits the box, keeps the aspect and never enlarges.
    double scale = std::min({1.0, static_cast<double>(thumbWidth) / source->width,
                             static_cast<double>(thumbHeight) / source->height});
    DecodedPicture thumb;
    thumb.rawFormat = source->rawFormat;
    thumb.sourceFormat = source->sourceFormat;
    // A 640 x 480 picture in a 128 x 128 box has scale 0.2 and becomes 128 x 96. The minimum of 1
    // matters for thin pictures: 1000 x 2 has scale 0.128, and its height of 0.256 would truncate
    // to 0.
    thumb.width = std::max(1u, static_cast<UINT>(source->width * scale));
    thumb.height = std::max(1u, static_cast<UINT>(source->height * scale));
    thumb.rgba =
        ImagingScaler::Resample(source->rgba, source->width, source->height, thumb.width, thumb.height, true);
    *ppThumbImage = new ImagingImage(std::move(thumb));
    return S_OK;
}

} // namespace velmora
