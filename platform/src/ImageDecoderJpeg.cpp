/*
 * Decodes JPEG data through libjpeg into packed RGB, then widens it to opaque RGBA. Run holds the
 * whole libjpeg sequence and is the place to which errors jump back; Decode keeps the C++ objects
 * outside it. The two share a JpegSession, through which the callbacks also pass the message and
 * the truncation mark. A null room callback limits the run to the header.
 */
#include "ImageDecoderJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace velmora {
namespace {

// libjpeg reports errors by longjmp; everything it touches lives in this plain record so no C++
// object is skipped by the jump.
struct JpegSession {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

// libjpeg requires error_exit not to return, so it saves the text and jumps back into Run.
void OnError(j_common_ptr cinfo) {
    auto* session = reinterpret_cast<JpegSession*>(cinfo->client_data);
    (*cinfo->err->format_message)(cinfo, session->message);
    std::longjmp(session->jump, 1);
}

// Other warnings and trace messages are dropped, so a picture with lesser damage still decodes.
void OnMessage(j_common_ptr cinfo, int level) {
    auto* session = reinterpret_cast<JpegSession*>(cinfo->client_data);
    // libjpeg pads a truncated file with grey and only warns; a cut-off picture is refused instead.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        session->truncated = true;
}

// False with session->message set. Without room only the header is read; otherwise room gives
// width * height * 3 bytes for the RGB rows.
bool Run(JpegSession* s, const uint8_t* data, size_t size, uint8_t* (*room)(void*, UINT, UINT),
         void* context) {
    // The error handlers must be in place before jpeg_create_decompress, which can itself report
    // an error; it keeps err and client_data when it clears the record.
    s->cinfo.err = jpeg_std_error(&s->err);
    s->err.error_exit = OnError;
    s->err.emit_message = OnMessage;
    s->cinfo.client_data = s;
    // A jump from OnError arrives here with a nonzero value, and the decompressor is released
    // before failing.
    if (setjmp(s->jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        return false;
    }
    jpeg_create_decompress(&s->cinfo);
    jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s->cinfo, TRUE);
    if (room) {
        // libjpeg cannot convert these colour spaces to RGB, so they are refused before
        // decompression starts.
        if (s->cinfo.jpeg_color_space == JCS_CMYK || s->cinfo.jpeg_color_space == JCS_YCCK) {
            std::snprintf(s->message, sizeof(s->message), "CMYK pictures are not supported");
            jpeg_destroy_decompress(&s->cinfo);
            return false;
        }
        s->cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&s->cinfo);
        // The output size is known only after jpeg_start_decompress, so the buffer is requested
        // here.
        uint8_t* rgb = room(context, s->cinfo.output_width, s->cinfo.output_height);
        size_t stride = static_cast<size_t>(s->cinfo.output_width) * 3;
        // output_scanline advances with each row read and so selects the next destination row; the
        // loop stops early once the truncation warning has come.
        while (s->cinfo.output_scanline < s->cinfo.output_height && !s->truncated) {
            JSAMPROW row = rgb + stride * s->cinfo.output_scanline;
            jpeg_read_scanlines(&s->cinfo, &row, 1);
        }
        if (s->truncated) {
            std::snprintf(s->message, sizeof(s->message), "the data ends inside the picture");
            jpeg_destroy_decompress(&s->cinfo);
            return false;
        }
        jpeg_finish_decompress(&s->cinfo);
    }
    jpeg_destroy_decompress(&s->cinfo);
    return true;
}

uint8_t* MakeRoom(void* context, UINT width, UINT height) {
    auto* rgb = static_cast<std::vector<uint8_t>*>(context);
    rgb->assign(static_cast<size_t>(width) * height * 3, 0);
    return rgb->data();
}

} // namespace

bool ImageDecoderJpeg::Decode(const uint8_t* data, size_t size, bool wantPixels, DecodedPicture* out,
                              std::string* error) {
    JpegSession session;
    // Clearing the record leaves message an empty string and truncated false at the start.
    std::memset(&session, 0, sizeof(session));
    std::vector<uint8_t> rgb;
    if (!Run(&session, data, size, wantPixels ? MakeRoom : nullptr, &rgb)) {
        *error = std::string("JPEG: ") + session.message;
        return false;
    }
    out->rawFormat = ImageFormatJPEG;
    out->sourceFormat = PixelFormat24bppRGB;
    // Destroying the decompressor frees its memory pools but leaves these plain fields readable.
    out->width = session.cinfo.image_width;
    out->height = session.cinfo.image_height;
    if (!wantPixels)
        return true;
    // The loop below relies on exactly three bytes for each pixel of the image size.
    if (rgb.size() != static_cast<size_t>(out->width) * out->height * 3) {
        *error = "JPEG: scaled output";
        return false;
    }
    out->rgba.resize(static_cast<size_t>(out->width) * out->height * 4);
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        out->rgba[i * 4] = rgb[i * 3];
        out->rgba[i * 4 + 1] = rgb[i * 3 + 1];
        out->rgba[i * 4 + 2] = rgb[i * 3 + 2];
        out->rgba[i * 4 + 3] = 255;
    }
    return true;
}

} // namespace velmora
