// What the player screens (the Bluetooth music and the now-playing screen) share: the flick that
// changes the track, the cover fitted into its frame and the backdrop.
#pragma once

#include "windows.h"

class CImageGL;
class CTexManagerGL;

class CTrackScreen {
public:
    // A flick: type 8 (scroll), started above the button row (y under 400), faster than 1000;
    // direction 2 is the next track (1), 4 the previous one (-1); anything else 0.
    static int FlickStep(int type, int startY, int magnitude, int direction);
    // The same from the window system's gesture record (null gives 0).
    static int FlickStep(const void* pGesture);
    // A cover larger than room × its frame is scaled down whole, keeping its shape, to stand inside it.
    static void FitCover(CImageGL* pCover, const CImageGL& frame, float room);
    // The wallpaper over the whole screen (2000 blurred, 2001 plain, as the settings choose), at alpha
    // times the settings' background luminance.
    static void DrawBackdrop(CTexManagerGL* pTexManager, float alpha);
};
