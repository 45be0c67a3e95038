// The simulated phone's picture: colour bars over the screen, with a grey band at the foot, drawn with
// GDI into the client's window.
#pragma once

#include "windows.h"

namespace velmora::sim {

class CarplayTestPicture {
public:
    static void Draw(HDC dc, int width, int height);
};

} // namespace velmora::sim
