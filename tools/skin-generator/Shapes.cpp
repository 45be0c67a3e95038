/*
 * Paints a named shape onto a canvas. DrawShape offers the name to the gauge and home families
 * first, then looks it up in its own table, which holds the colour count to check and the painter
 * to call. Most painters give Canvas::Fill a function of x and y that is negative inside the
 * figure, so max intersects two figures, min joins them and subtracting a constant thickens one.
 * Later fills lie over earlier ones, so the order of the calls matters.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "GaugeShapes.h"
#include "HomeShapes.h"

namespace {

using Painter = void (*)(Canvas*, const std::vector<Colour>&);

void Gradient(Canvas* c, const std::vector<Colour>& colours) {
    c->VerticalGradient(colours[0], colours[1]);
    // A thin accent rule along the top edge, as the status bar's seat.
    float w = static_cast<float>(c->Width());
    // Centre 1 and half height 1 make the rule span y from 0 to 2, the full width of the picture.
    c->Fill([w](float x, float y) { return RoundedBox(x, y, w / 2, 1, w / 2, 1, 0); },
            Colour{colours[0].r + 0.1f, colours[0].g + 0.1f, colours[0].b + 0.1f, 0.6f});
}

void Button(Canvas* c, const std::vector<Colour>& colours) {
    float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    float radius = std::min(w, h) * 0.18f;
    c->Fill([=](float x, float y) { return RoundedBox(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius); },
            colours[1]);
    // The face leaves two pixels of the rim showing on each side, its half extents being 3 short
    // of the edge against the rim's 1. Taking the same 2 off the radius keeps the rim even round
    // the corners: on a 100 by 50 canvas the radii are 9 and 7.
    c->Fill(
        [=](float x, float y) { return RoundedBox(x, y, w / 2, h / 2, w / 2 - 3, h / 2 - 3, radius - 2); },
        colours[0]);
    // Light from above: the upper half of the face a little brighter.
    c->Fill(
        [=](float x, float y) {
            // y - h / 2 is negative above the middle; max cuts the face down to that half, so the
            // light never spills onto the rim.
            return std::max(RoundedBox(x, y, w / 2, h / 2, w / 2 - 3, h / 2 - 3, radius - 2), y - h / 2);
        },
        Colour{1, 1, 1, 0.06f});
}

// One of dx and dy is 0 and the other 1 or -1, with y growing downwards. Pointing right on a 100
// by 100 canvas, r is 32, the tip is at (82, 50) and the base runs from (30.8, 18) to (30.8, 82).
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

// The height alone sets the scale. The ring reaches 3.32 r, nearly the full height, left of the
// middle, so a picture narrower than about twice its height cuts it off.
void Logo(Canvas* c, const std::vector<Colour>& colours) {
    float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    float r = h * 0.3f, cx = w / 2 - r * 2.2f, cy = h / 2;
    // The absolute distance to the circle's edge, less 0.12 r, leaves a ring 0.24 r thick.
    c->Fill([=](float x, float y) { return std::fabs(Circle(x, y, cx, cy, r)) - r * 0.12f; }, colours[0]);
    c->Fill([=](float x, float y) { return Circle(x, y, cx, cy, r * 0.35f); }, colours[0]);
    // The word mark: three bars of falling length.
    const float lengths[3] = {1.0f, 0.8f, 0.55f};
    for (int i = 0; i < 3; ++i) {
        // Adding half to the bar's centre cancels its own half length, so the three bars start at
        // the same x, cx + 1.5 r, and differ only at the right.
        float half = r * 1.6f * lengths[i], bx = cx + r * 1.5f + half, by = cy + (i - 1) * r * 0.7f;
        c->Fill([=](float x, float y) { return RoundedBox(x, y, bx, by, half, r * 0.16f, r * 0.16f); },
                colours[1]);
    }
}

void Bar(Canvas* c, const std::vector<Colour>& colours) {
    float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    c->Fill(
        [=](float x, float y) { return RoundedBox(x, y, w / 2, h / 2, w / 2, h / 2, std::min(w, h) * 0.4f); },
        colours[0]);
}

void Pause(Canvas* c, const std::vector<Colour>& colours) {
    float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    // On a picture 100 wide the bars cover 31 to 45 and 55 to 69, leaving a gap of 10 in the
    // middle.
    for (float cx : {w * 0.38f, w * 0.62f})
        c->Fill(
            [=](float x, float y) { return RoundedBox(x, y, cx, h / 2, w * 0.07f, h * 0.28f, w * 0.03f); },
            colours[0]);
}

void Cross(Canvas* c, const std::vector<Colour>& colours) {
    float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    float r = std::min(w, h) * 0.4f, t = std::min(w, h) * 0.08f;
    c->Fill(
        [=](float x, float y) {
            // u and v are measured from the centre, so d1 and d2 are the distances to the two
            // diagonals. The nearer one less t gives both strokes, and the square of half side r
            // cuts their ends.
            float u = x - w / 2, v = y - h / 2;
            float d1 = std::fabs(u - v) / 1.41421356f, d2 = std::fabs(u + v) / 1.41421356f;
            return std::max(std::min(d1, d2) - t, std::max(std::fabs(u), std::fabs(v)) - r);
        },
        colours[0]);
}

// A digit strip: "1" to "9", "0", then * # + . / : - in cells of the given widths, drawn as
// segments so that each cell shows its character.
struct Cell {
    char ch;
    int width;
};

void Segments(Canvas* c, const Colour& colour, float left, float width, char ch) {
    float h = static_cast<float>(c->Height());
    // The floor of 1.5 keeps strokes visible in narrow cells: a width of 22 gives 1.98, while a
    // width of 7 would give only 0.63. A fifth of the cell stays free at each side to part the
    // characters.
    float t = std::max(1.5f, width * 0.09f), x0 = left + width * 0.2f, x1 = left + width * 0.8f;
    float y0 = h * 0.12f, y1 = h * 0.5f, y2 = h * 0.88f;
    auto line = [&](float ax, float ay, float bx, float by) {
        c->Fill(
            [=](float x, float y) {
                // The half extents grow by t / 2 beyond the end points, so strokes that meet at a
                // corner overlap. Equal end points, as for the dots, leave a round spot t across.
                return RoundedBox(x, y, (ax + bx) / 2, (ay + by) / 2, std::fabs(bx - ax) / 2 + t / 2,
                                  std::fabs(by - ay) / 2 + t / 2, t / 2);
            },
            colour);
    };
    // Each letter names a stroke of the switch below. a to g are the bars of a seven-segment
    // display, and the rest serve the signs: '7' is "abc", the top bar and both right-hand ones.
    static const std::map<char, const char*> kLit = {
        {'0', "abcdef"}, {'1', "bc"},   {'2', "abged"},   {'3', "abgcd"},  {'4', "fgbc"}, {'5', "afgcd"},
        {'6', "afgedc"}, {'7', "abc"},  {'8', "abcdefg"}, {'9', "abcdfg"}, {'-', "g"},    {'+', "gm"},
        {'*', "gmx"},    {'#', "gmpq"}, {'.', "o"},       {'/', "s"},      {':', "uv"}};
    auto lit = kLit.find(ch);
    // A character without an entry leaves its cell empty; Digits still moves on by the cell's
    // width.
    if (lit == kLit.end())
        return;
    float xm = (x0 + x1) / 2;
    for (const char* p = lit->second; *p; ++p)
        switch (*p) {
        case 'a':
            line(x0, y0, x1, y0);
            break;
        case 'b':
            line(x1, y0, x1, y1);
            break;
        case 'c':
            line(x1, y1, x1, y2);
            break;
        case 'd':
            line(x0, y2, x1, y2);
            break;
        case 'e':
            line(x0, y1, x0, y2);
            break;
        case 'f':
            line(x0, y0, x0, y1);
            break;
        case 'g':
            line(x0, y1, x1, y1);
            break;
        case 'm':
            line(xm, h * 0.3f, xm, h * 0.7f);
            break;
        case 'x':
            line(x0, h * 0.35f, x1, h * 0.65f);
            break;
        case 'p':
            line(x0, h * 0.35f, x1, h * 0.35f);
            line(x0, h * 0.65f, x1, h * 0.65f);
            break;
        case 'q':
            line(x0 + width * 0.15f, y0, x0 + width * 0.15f, y2);
            break;
        case 'o':
            line(xm, y2, xm, y2);
            break;
        case 's':
            line(x1, y0, x0, y2);
            break;
        case 'u':
            line(xm, h * 0.3f, xm, h * 0.3f);
            break;
        case 'v':
            line(xm, h * 0.7f, xm, h * 0.7f);
            break;
        default:
            break;
        }
}

// left carries the running edge of the strip, so the order and the widths of the cells fix where
// each character lies. Changing one width shifts every cell after it.
void Digits(Canvas* c, const Colour& colour, int digitWidth, const std::vector<Cell>& others) {
    float left = 0;
    for (char ch : std::string("1234567890")) {
        Segments(c, colour, left, static_cast<float>(digitWidth), ch);
        left += static_cast<float>(digitWidth);
    }
    for (const Cell& cell : others) {
        Segments(c, colour, left, static_cast<float>(cell.width), cell.ch);
        left += static_cast<float>(cell.width);
    }
}

// The LED page's strips behind its three sliders, one band each as the page cuts them: the hues 0..300
// degrees across, then the day and the night brightness as a dark-to-light ramp in the given colour.
void LedStrips(Canvas* c, const std::vector<Colour>& colours) {
    const int w = c->Width(), h = c->Height();
    // The lower and upper v of each band. On a picture 128 high the first runs from 4 to 29 above
    // the lower edge, which is rows 99 to 123 from the top, so the hues lie lowest.
    const float bands[3][2] = {{0.03125f, 0.2265625f}, {0.265625f, 0.4609375f}, {0.4921875f, 0.6875f}};
    const float u0 = 0.0078125f, u1 = 0.640625f;
    for (int y = 0; y < h; ++y) {
        // Texture coordinates count v from the picture's lower edge.
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            // Clamping gives the pixels left of u0 and right of u1 the end colours, so each band
            // fills the whole width.
            const float t = std::clamp((u - u0) / (u1 - u0), 0.0f, 1.0f);
            for (int b = 0; b < 3; ++b) {
                // Rows between the bands are left as they were. The bands do not overlap, so a
                // pixel is covered once at most.
                if (v < bands[b][0] || v > bands[b][1])
                    continue;
                Colour k;
                if (b == 0) {
                    // hue runs from 0 to 5 in steps of 60 degrees; i picks the step and f is the
                    // way through it. With t = 0.5, hue is 2.5 and the colour {0, 1, 0.5}; with t
                    // = 1, i is 5, f is 0 and the colour is magenta.
                    const float hue = t * 300.0f / 60.0f;
                    const float f = hue - std::floor(hue);
                    const int i = static_cast<int>(hue) % 6;
                    const float rgb[6][3] = {{1, f, 0},     {1 - f, 1, 0}, {0, 1, f},
                                             {0, 1 - f, 1}, {f, 0, 1},     {1, 0, 1 - f}};
                    k = Colour{rgb[i][0], rgb[i][1], rgb[i][2], 1};
                } else {
                    // The day ramp climbs from 0.4 to 1 of the given colour, the night ramp from
                    // 0.1 to 0.4.
                    const float level = b == 1 ? 0.4f + 0.6f * t : 0.1f + 0.3f * t;
                    k = Colour{colours[0].r * level, colours[0].g * level, colours[0].b * level, 1};
                }
                c->Cover(x, y, k, 1.0f);
            }
        }
    }
}

// The painters index their colours without a check, so the count here must cover the highest index
// the painter uses.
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
        {"bar", {1, Bar}},
        {"pause", {1, Pause}},
        {"cross", {1, Cross}},
        {"led-strips", {1, LedStrips}},
        {"digits-small",
         {1,
          [](Canvas* c, const std::vector<Colour>& k) {
              // Ten digits of 17 and 89 for the signs: the picture must be 259 pixels wide to hold
              // the whole strip.
              Digits(c, k[0], 17, {{'*', 14}, {'#', 21}, {'+', 20}, {'.', 7}, {'/', 14}, {':', 7}, {'-', 6}});
          }}},
        {"digits-large",
         {1,
          [](Canvas* c, const std::vector<Colour>& k) {
              // Ten digits of 22 and 120 for the signs make 340 pixels.
              Digits(c, k[0], 22,
                     {{'*', 18}, {'#', 26}, {'+', 24}, {'.', 9}, {'/', 18}, {':', 8}, {'-', 17}});
          }}},
    };
    return kinds;
}

} // namespace

bool DrawShape(Canvas* canvas, const std::string& shape, const std::vector<Colour>& colours,
               std::string* why) {
    // The flag is apart from the result: once a family knows the name, its answer is final, and
    // its own reason for failing is not overwritten by "unknown shape" below.
    bool gauge = false;
    const bool drew = DrawGaugeShape(canvas, shape, colours, &gauge, why);
    if (gauge)
        return drew;
    bool home = false;
    const bool drewHome = DrawHomeShape(canvas, shape, colours, &home, why);
    if (home)
        return drewHome;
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
