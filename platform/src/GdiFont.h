// A logical font (CreateFontIndirect); realised at its size the first time text is measured or drawn.
#pragma once

#include <memory>

#include "FontFace.h"
#include "GdiObject.h"

namespace velmora {

class GdiFont : public GdiObject {
public:
    explicit GdiFont(const LOGFONT& lf);

    DWORD Type() const override { return OBJ_FONT; }
    int Describe(int size, void* out) const override;

    const LOGFONT& Log() const { return lf_; }
    FontFace& Face();

private:
    LOGFONT lf_;
    std::unique_ptr<FontFace> face_;
};

} // namespace velmora
