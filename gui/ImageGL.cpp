#include "ImageGL.h"

BOOL CImageGL::CreateFromFile(DWORD, void*, const WCHAR*, int, int, SIZE* pSizeOut) {
    if (pSizeOut)
        *pSizeOut = SIZE{0, 0};
    m_bHasTexture = FALSE;
    return 0;
}
