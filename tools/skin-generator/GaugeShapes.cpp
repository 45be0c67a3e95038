/*
 * Draws the vehicle screens' shapes, with sizes taken from the canvas and colours from k by
 * position. Kinds ties each shape name to its drawing function and number of colours, and
 * DrawGaugeShape passes that table to the shared DrawShapeOfKinds. Within a function the later
 * fills cover the earlier ones.
 */
#include "GaugeShapes.h"

#include <algorithm>
#include <cmath>

#include "ShapeKinds.h"

namespace {

void Dial(Canvas* c, const std::vector<Colour>& k) {
    const float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    const float r = std::min(w, h) / 2 - 1, cx = w / 2, cy = h / 2;
    c->Fill([=](float x, float y) { return Circle(x, y, cx, cy, r); }, k[1]);
    // The smaller disc over the first leaves a rim three pixels wide in the mark colour.
    c->Fill([=](float x, float y) { return Circle(x, y, cx, cy, r - 3); }, k[0]);
    for (int i = 0; i <= 12; ++i) {
        // From 240 degrees down to -60, y up as on the gauge.
        const float a = static_cast<float>((240.0 - 25.0 * i) * M_PI / 180.0);
        // Sine is subtracted because picture rows grow downwards. Tick 0 at 240 degrees lands
        // lower left, tick 6 at 90 degrees on top, tick 12 at -60 degrees lower right; the even
        // ones are larger.
        const float tx = cx + (r - 12) * std::cos(a), ty = cy - (r - 12) * std::sin(a);
        c->Fill([=](float x, float y) { return Circle(x, y, tx, ty, i % 2 ? 2.0f : 3.5f); }, k[1]);
    }
}

void Needle(Canvas* c, const std::vector<Colour>& k) {
    const float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    // The box runs from one pixel right of the centre to one pixel short of the edge: 101 to 199
    // for a width of 200. It is five pixels high.
    c->Fill([=](float x, float y) { return RoundedBox(x, y, w * 0.75f, h / 2, w / 4 - 1, 2.5f, 2.5f); },
            k[0]);
}

void Disc(Canvas* c, const std::vector<Colour>& k) {
    const float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    c->Fill([=](float x, float y) { return Circle(x, y, w / 2, h / 2, std::min(w, h) / 2 - 1); }, k[0]);
}

void Car(Canvas* c, const std::vector<Colour>& k) {
    const float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    c->Fill([=](float x, float y) { return RoundedBox(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, w * 0.3f); },
            k[0]);
    // The glass goes on after the body, at about a third and three quarters of the height; drawn
    // first it would be covered.
    c->Fill([=](float x, float y) { return RoundedBox(x, y, w / 2, h * 0.32f, w * 0.36f, h * 0.08f, 6); },
            k[1]);
    c->Fill([=](float x, float y) { return RoundedBox(x, y, w / 2, h * 0.74f, w * 0.34f, h * 0.06f, 6); },
            k[1]);
}

void Band(Canvas* c, const std::vector<Colour>& k) {
    const float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    const float r = h * 2.0f, cx = w / 2, cy = r + h * 0.1f;
    // The absolute value turns the circle into a ring of half thickness 0.3 h. For h = 100 the
    // radius is 200 and the centre lies at y = 210, below the picture; in the middle column the
    // ring spans -20 to 40, so the top edge cuts it.
    c->Fill([=](float x, float y) { return std::fabs(Circle(x, y, cx, cy, r)) - h * 0.3f; }, k[0]);
}

const ShapeKinds& Kinds() {
    // The number must cover the highest index of k the function reads, as the functions do not
    // check it: Dial reads k[0] and k[1], hence 2.
    static const ShapeKinds kinds = {
        {"dial", {2, Dial}}, {"needle", {1, Needle}}, {"disc", {1, Disc}},
        {"car", {2, Car}},   {"band", {1, Band}},
    };
    return kinds;
}

} // namespace

bool DrawGaugeShape(Canvas* canvas, const std::string& shape, const std::vector<Colour>& colours, bool* known,
                    std::string* why) {
    return DrawShapeOfKinds(Kinds(), canvas, shape, colours, known, why);
}
