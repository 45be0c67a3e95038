// An image of the imaging component: the encoded picture, decoded when its pixels are first needed.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "ImageDecoder.h"
#include "imaging.h"

namespace velmora {

class ImagingImage final : public IImage {
public:
    // Reads the picture's kind and size from the bytes; E_FAIL (logged with origin) when they are
    // not a picture the component decodes.
    static HRESULT FromBytes(std::vector<uint8_t> bytes, const std::string& origin, IImage** ppImage);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetImageInfo(ImageInfo* pImageInfo) override;
    HRESULT GetThumbnail(UINT thumbWidth, UINT thumbHeight, IImage** ppThumbImage) override;

    // The decoded pixels; null (logged) when the picture cannot be decoded.
    const DecodedPicture* Pixels();

private:
    ImagingImage(std::vector<uint8_t> bytes, DecodedPicture info, std::string origin);
    explicit ImagingImage(DecodedPicture decoded);
    ~ImagingImage() = default;

    std::atomic<ULONG> m_refs{1};
    std::vector<uint8_t> m_bytes;
    DecodedPicture m_picture;
    bool m_bDecoded = false;
    std::string m_origin;
};

} // namespace velmora
