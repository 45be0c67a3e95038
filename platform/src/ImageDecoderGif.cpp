/*
 * Decodes the first frame of a GIF through giflib, which pulls its input from memory by a
 * callback. Opening the file already yields the logical screen size, which is all a header query
 * needs. For pixels, Decode walks the records in order, remembering the transparent index from a
 * graphics control extension until the first image descriptor arrives. Compose then reads the
 * frame's colour indices and paints them onto a transparent canvas of the screen's size.
 */
#include "ImageDecoderGif.h"

#include <gif_lib.h>

#include <cstring>

namespace velmora {
namespace {

// The bytes are borrowed, and at never passes size. The record must outlive the giflib handle,
// which keeps a pointer to it in UserData.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t at;
};

// Hands over at most what is left; a count below the request is how giflib learns that the data
// has ended.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    size_t left = reader->size - reader->at;
    size_t n = static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
    std::memcpy(buffer, reader->data + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

// Closes the handle on every return path of Decode; null, from a failed open, is skipped.
struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
};

// GifErrorString gives null for codes it does not know, so the text is added only when there is
// one.
std::string GifError(const char* what, int code) {
    const char* text = GifErrorString(code);
    return std::string("GIF: ") + what + (text ? std::string(": ") + text : std::string());
}

// Reads the rows of the frame, de-interlacing when needed.
bool ReadRows(GifFileType* gif, std::vector<GifByteType>* indices, std::string* error) {
    const GifImageDesc& desc = gif->Image;
    indices->assign(static_cast<size_t>(desc.Width) * desc.Height, 0);
    // giflib delivers rows in file order; the row number decides where each lands in the buffer.
    auto readRow = [&](int row) {
        return DGifGetLine(gif, indices->data() + static_cast<size_t>(row) * desc.Width, desc.Width) ==
               GIF_OK;
    };
    // Interlaced rows arrive in four passes. With height 10 these are rows 0 and 8, then 4, then 2
    // and 6, then 1, 3, 5, 7 and 9.
    if (desc.Interlace) {
        static const int kStart[] = {0, 4, 2, 1};
        static const int kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int row = kStart[pass]; row < desc.Height; row += kStep[pass]) {
                if (!readRow(row)) {
                    *error = GifError("frame rows", gif->Error);
                    return false;
                }
            }
        }
        return true;
    }
    for (int row = 0; row < desc.Height; ++row) {
        if (!readRow(row)) {
            *error = GifError("frame rows", gif->Error);
            return false;
        }
    }
    return true;
}

// The first frame's pixels on the logical screen; outside the frame the screen is transparent.
bool Compose(GifFileType* gif, int transparent, DecodedPicture* out, std::string* error) {
    const GifImageDesc& desc = gif->Image;
    // Compose writes to the canvas without further bounds checks, so the frame has to lie wholly
    // within the screen.
    if (desc.Left < 0 || desc.Top < 0 || desc.Width <= 0 || desc.Height <= 0 ||
        desc.Left + desc.Width > gif->SWidth || desc.Top + desc.Height > gif->SHeight) {
        *error = "GIF: frame outside the logical screen";
        return false;
    }
    // A frame's own colour table takes precedence over the shared one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map) {
        *error = "GIF: no colour map";
        return false;
    }
    std::vector<GifByteType> indices;
    if (!ReadRows(gif, &indices, error))
        return false;
    // All zero bytes mean transparent, so pixels skipped below need no write.
    out->rgba.assign(static_cast<size_t>(out->width) * out->height * 4, 0);
    for (int y = 0; y < desc.Height; ++y) {
        for (int x = 0; x < desc.Width; ++x) {
            int index = indices[static_cast<size_t>(y) * desc.Width + x];
            // Indices beyond the colour table are left transparent too, which keeps the lookup
            // inside Colors.
            if (index == transparent || index >= map->ColorCount)
                continue;
            // Frame coordinates are shifted to the screen: with Left 2, Top 1 and a screen 10
            // wide, the frame's first pixel is pixel 12, at byte 48.
            uint8_t* p = &out->rgba[(static_cast<size_t>(desc.Top + y) * out->width + desc.Left + x) * 4];
            p[0] = map->Colors[index].Red;
            p[1] = map->Colors[index].Green;
            p[2] = map->Colors[index].Blue;
            p[3] = 255;
        }
    }
    return true;
}

} // namespace

bool ImageDecoderGif::Decode(const uint8_t* data, size_t size, bool wantPixels, DecodedPicture* out,
                             std::string* error) {
    MemoryReader reader = {data, size, 0};
    int code = 0;
    GifCloser file = {DGifOpen(&reader, ReadFromMemory, &code)};
    if (!file.gif) {
        *error = GifError("header", code);
        return false;
    }
    GifFileType* gif = file.gif;
    out->rawFormat = ImageFormatGIF;
    out->sourceFormat = PixelFormat8bppIndexed;
    out->width = static_cast<UINT>(gif->SWidth);
    out->height = static_cast<UINT>(gif->SHeight);
    if (!wantPixels)
        return true;
    // No index equals -1, so without a graphics control extension nothing is treated as
    // transparent.
    int transparent = -1;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) != GIF_OK) {
            *error = GifError("record", gif->Error);
            return false;
        }
        if (record == TERMINATE_RECORD_TYPE) {
            *error = "GIF: no frame";
            return false;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK) {
                *error = GifError("frame", gif->Error);
                return false;
            }
            // Returning at the first image means later frames are never read.
            return Compose(gif, transparent, out, error);
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int kind = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &kind, &block) != GIF_OK) {
                *error = GifError("extension", gif->Error);
                return false;
            }
            // The first byte of a block is its length and the data follows it, hence block + 1
            // below.
            if (kind == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
                    transparent = gcb.TransparentColor;
            }
            // An extension may span several sub-blocks; they must be read until block is null
            // before the next record can be fetched.
            while (block) {
                if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
                    *error = GifError("extension", gif->Error);
                    return false;
                }
            }
        }
    }
}

} // namespace velmora
