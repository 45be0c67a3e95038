/*
 * Turns files, memory buffers and decoded images into the component's COM objects. Both image
 * creators end in ImagingImage::FromBytes, which gets its own copy of the encoded bytes; a file is
 * first located by UnitPathWalk and read whole. CreateBitmapFromImage asks the image for its
 * pixels, which may decode them at that point, and resamples them into a new bitmap. The creators
 * null their out pointer before any other check, so a failed call leaves no stale pointer behind.
 */
#include "ImagingFactory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "HostFd.h"
#include "ImagingBitmap.h"
#include "ImagingImage.h"
#include "ImagingScaler.h"
#include "RegularFile.h"
#include "UnitPathWalk.h"
#include "windebug.h"
#include "winstring.h"

namespace velmora {
namespace {

// No picture the component decodes comes near this; a larger file is not read into memory.
constexpr off_t kMaxFileBytes = 64 << 20;
// Bitmaps may be asked larger than their picture, but not without bound.
constexpr UINT kMaxBitmapSide = 2 * IMAGING_MAX_SIDE;

// Opens the file through the folder and name the walk found, not by its path again. The size is
// taken once from fstat: bytes appended later are not read, and an empty file succeeds with no
// bytes.
bool ReadWholeFile(const UnitPathWalk::Entry& entry, std::vector<uint8_t>* bytes, std::string* error) {
    HostFd fd(RegularFile::Open(entry.folder.Get(), entry.name, O_RDONLY));
    struct stat st;
    if (!fd.Valid() || fstat(fd.Get(), &st) != 0) {
        *error = "cannot be opened";
        return false;
    }
    if (st.st_size > kMaxFileBytes) {
        *error = "file too large";
        return false;
    }
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes->size()) {
        ssize_t n = read(fd.Get(), bytes->data() + got, bytes->size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 means the file shrank after fstat; without this exit the loop would never
        // end.
        if (n <= 0) {
            *error = "read failed";
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

HRESULT ImagingFactory::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject)
        return E_POINTER;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IImagingFactory)) {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    // The reference is taken on behalf of the caller, who must release it.
    AddRef();
    *ppvObject = static_cast<IImagingFactory*>(this);
    return S_OK;
}

ULONG ImagingFactory::AddRef() {
    return ++m_refs;
}

ULONG ImagingFactory::Release() {
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ImagingFactory::CreateImageFromFile(const WCHAR* pszFilename, IImage** ppImage) {
    if (!ppImage)
        return E_POINTER;
    *ppImage = nullptr;
    if (!pszFilename)
        return E_INVALIDARG;
    std::string origin = Utf16ToUtf8(pszFilename);
    UnitPathWalk::Entry entry;
    // A walk can succeed for a name that does not exist, so exists is checked as well.
    if (!UnitPathWalk::Walk(pszFilename, UnitPathWalk::Last::Follow, &entry) || !entry.exists) {
        OutputDebugStringA(("imaging: " + origin + ": no such file\n").c_str());
        return E_FAIL;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(entry, &bytes, &error)) {
        OutputDebugStringA(("imaging: " + origin + ": " + error + "\n").c_str());
        return E_FAIL;
    }
    return ImagingImage::FromBytes(std::move(bytes), origin, ppImage);
}

HRESULT ImagingFactory::CreateImageFromBuffer(const void* pBuffer, UINT size, BufferDisposalFlag,
                                              IImage** ppImage) {
    if (!ppImage)
        return E_POINTER;
    *ppImage = nullptr;
    if (!pBuffer || size == 0)
        return E_INVALIDARG;
    // The bytes are copied, so every disposal the caller asks for is its own to do.
    const auto* bytes = static_cast<const uint8_t*>(pBuffer);
    return ImagingImage::FromBytes(std::vector<uint8_t>(bytes, bytes + size), "buffer", ppImage);
}

HRESULT ImagingFactory::CreateBitmapFromImage(IImage* pImage, UINT width, UINT height,
                                              PixelFormatID pixelFormat, InterpolationHint hints,
                                              IBitmapImage** ppBitmap) {
    if (!ppBitmap)
        return E_POINTER;
    *ppBitmap = nullptr;
    auto* image = dynamic_cast<ImagingImage*>(pImage);
    // The cast gives null for a null pImage and for another implementation of IImage, whose pixels
    // could not be reached through Pixels().
    if (!image || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        ImagingScaler::BytesPerPixel(pixelFormat) == 0)
        return E_INVALIDARG;
    const DecodedPicture* picture = image->Pixels();
    if (!picture)
        return E_FAIL;
    // A side of 0 keeps the picture's.
    UINT w = width ? width : picture->width;
    // Each side falls back by itself, so the aspect may change: a 200 x 50 picture asked for at
    // 100 x 0 becomes 100 x 50.
    UINT h = height ? height : picture->height;
    // Every hint other than nearest neighbour is served as bilinear.
    bool bilinear = hints != InterpolationHintNearestNeighbor;
    std::vector<uint8_t> rgba =
        ImagingScaler::Resample(picture->rgba, picture->width, picture->height, w, h, bilinear);
    *ppBitmap = new ImagingBitmap(std::move(rgba), w, h, pixelFormat);
    return S_OK;
}

} // namespace velmora
