// wallpaper-generator OUT.jpg: the home screen's default wallpaper, 800 x 480: a night-blue ground with
// soft arcs of light, in the default skin's palette.
#include <cmath>
#include <iostream>

#include "Canvas.h"
#include "JpegWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: wallpaper-generator OUT.jpg\n";
        return 2;
    }
    Canvas canvas(800, 480);
    canvas.VerticalGradient(Colour{0.09f, 0.20f, 0.31f, 1}, Colour{0.02f, 0.05f, 0.10f, 1});
    // Wide rings centred below the screen, fading outwards: a horizon of light.
    for (int i = 0; i < 5; ++i) {
        const float r = 520.0f + 70.0f * static_cast<float>(i), alpha = 0.22f - 0.04f * static_cast<float>(i);
        canvas.Fill([r](float x, float y) { return std::fabs(Circle(x, y, 400.0f, 900.0f, r)) - 6.0f; },
                    Colour{0.18f, 0.77f, 0.90f, alpha});
    }
    canvas.Fill([](float x, float y) { return Circle(x, y, 640.0f, 90.0f, 26.0f); },
                Colour{0.95f, 0.96f, 0.98f, 0.5f});
    std::string why;
    if (!WriteJpeg(canvas.Image(), argv[1], 90, &why)) {
        std::cerr << why << "\n";
        return 1;
    }
    return 0;
}
