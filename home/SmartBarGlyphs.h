// Where a character lies in a bar's digit strip.
#pragma once

#include "SmartBar.h"
#include "windows.h"

struct SmartBarGlyphCut {
    int offset;
    int width;
};

class CSmartBarGlyphs {
public:
    // The strips of the volume and phone bars (30 pixels high) and of the media bar (40). FALSE for a
    // character the strip lacks.
    static BOOL Small(WCHAR ch, SmartBarGlyphCut* pCut);
    static BOOL Large(WCHAR ch, SmartBarGlyphCut* pCut);
    // Blends the character's cut of the strip to (x, y) of pSurface when both exist; pSize gets its
    // size, (0, 0) for a character the strip lacks.
    static void Draw(const SmartBarPicture& strip, BOOL bLarge, IDirectDrawSurface* pSurface, WCHAR ch, int x,
                     int y, SIZE* pSize);
};
