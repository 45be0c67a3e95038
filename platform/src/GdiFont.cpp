/*
 * Copies a LOGFONT, forces its face name to end in a terminator, and builds the FontFace on first
 * use, keeping it afterwards.
 */
#include "GdiFont.h"

#include <algorithm>
#include <cstring>

namespace velmora {

GdiFont::GdiFont(const LOGFONT& lf) : lf_(lf) {
    lf_.lfFaceName[LF_FACESIZE - 1] = 0;
}

int GdiFont::Describe(int size, void* out) const {
    if (!out)
        return sizeof(lf_);
    int n = std::min<int>(size, sizeof(lf_));
    std::memcpy(out, &lf_, n);
    return n;
}

FontFace& GdiFont::Face() {
    if (!face_)
        face_ = std::make_unique<FontFace>(lf_);
    return *face_;
}

} // namespace velmora
