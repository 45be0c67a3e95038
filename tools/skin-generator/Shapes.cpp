#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "GaugeShapes.h"

namespace {

using Painter = void (*)(Canvas*, const std::vector<Colour>&);

void Gradient(Canvas* c, const std::vector<Colour>& colours) {
    c->VerticalGradient(colours[0], colours[1]);
    // A thin accent rule along the top edge, as the status bar's seat.
    float w = static_cast<float>(c->Width());
    c->Fill([w](float x, float y) { return RoundedBox(x, y, w / 2, 1, w / 2, 1, 0); },
            Colour{colours[0].r + 0.1f, colours[0].g + 0.1f, colours[0].b + 0.1f, 0.6f});
}

void Button(Canvas* c, const std::vector<Colour>& colours) {
    float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    float radius = std::min(w, h) * 0.18f;
    c->Fill([=](float x, float y) { return RoundedBox(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius); },
            colours[1]);
    c->Fill(
        [=](float x, float y) { return RoundedBox(x, y, w / 2, h / 2, w / 2 - 3, h / 2 - 3, radius - 2); },
        colours[0]);
    // Light from above: the upper half of the face a little brighter.
    c->Fill(
        [=](float x, float y) {
            return std::max(RoundedBox(x, y, w / 2, h / 2, w / 2 - 3, h / 2 - 3, radius - 2), y - h / 2);
        },
        Colour{1, 1, 1, 0.06f});
}

void Arrow(Canvas* c, const std::vector<Colour>& colours, int dx, int dy) {
    float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    float r = std::min(w, h) * 0.32f, cx = w / 2, cy = h / 2;
    // Tip at (cx + r dx, cy + r dy); the base across the other axis.
    float corners[6] = {cx + r * dx,
                        cy + r * dy,
                        cx - r * dx * 0.6f - r * dy,
                        cy - r * dy * 0.6f - r * dx,
                        cx - r * dx * 0.6f + r * dy,
                        cy - r * dy * 0.6f + r * dx};
    c->Fill([&](float x, float y) { return Triangle(x, y, corners); }, colours[0]);
}

void Logo(Canvas* c, const std::vector<Colour>& colours) {
    float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    float r = h * 0.3f, cx = w / 2 - r * 2.2f, cy = h / 2;
    c->Fill([=](float x, float y) { return std::fabs(Circle(x, y, cx, cy, r)) - r * 0.12f; }, colours[0]);
    c->Fill([=](float x, float y) { return Circle(x, y, cx, cy, r * 0.35f); }, colours[0]);
    // The word mark: three bars of falling length.
    const float lengths[3] = {1.0f, 0.8f, 0.55f};
    for (int i = 0; i < 3; ++i) {
        float half = r * 1.6f * lengths[i], bx = cx + r * 1.5f + half, by = cy + (i - 1) * r * 0.7f;
        c->Fill([=](float x, float y) { return RoundedBox(x, y, bx, by, half, r * 0.16f, r * 0.16f); },
                colours[1]);
    }
}

struct ShapeKind {
    size_t colours;
    Painter paint;
};

const std::map<std::string, ShapeKind>& Kinds() {
    static const std::map<std::string, ShapeKind> kinds = {
        {"gradient", {2, Gradient}},
        {"button", {2, Button}},
        {"arrow-left", {1, [](Canvas* c, const std::vector<Colour>& k) { Arrow(c, k, -1, 0); }}},
        {"arrow-right", {1, [](Canvas* c, const std::vector<Colour>& k) { Arrow(c, k, 1, 0); }}},
        {"arrow-up", {1, [](Canvas* c, const std::vector<Colour>& k) { Arrow(c, k, 0, -1); }}},
        {"arrow-down", {1, [](Canvas* c, const std::vector<Colour>& k) { Arrow(c, k, 0, 1); }}},
        {"logo", {2, Logo}},
    };
    return kinds;
}

} // namespace

bool DrawShape(Canvas* canvas, const std::string& shape, const std::vector<Colour>& colours,
               std::string* why) {
    bool gauge = false;
    const bool drew = DrawGaugeShape(canvas, shape, colours, &gauge, why);
    if (gauge)
        return drew;
    auto found = Kinds().find(shape);
    if (found == Kinds().end()) {
        *why = "unknown shape \"" + shape + "\"";
        return false;
    }
    if (colours.size() != found->second.colours) {
        *why = shape + " takes " + std::to_string(found->second.colours) + " colours";
        return false;
    }
    found->second.paint(canvas, colours);
    return true;
}
