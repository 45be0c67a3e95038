// A picture drawn as one textured quad. Decoding comes with the toolkit's textures: until then no
// file gives a picture, and the image stays empty.
#pragma once

#include "windows.h"

class CImageGL {
public:
    CImageGL() = default;
    virtual ~CImageGL() = default;
    CImageGL(const CImageGL&) = delete;
    CImageGL& operator=(const CImageGL&) = delete;

    // 0 for a null path, and for now for every file.
    BOOL CreateFromFile(DWORD idImage, void* pParent, const WCHAR* path, int nWidth, int nHeight,
                        SIZE* pSizeOut = nullptr);
    BOOL HasTexture() const { return m_bHasTexture; }

private:
    BOOL m_bHasTexture = FALSE;
};
