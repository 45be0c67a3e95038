/*
 * Draws the home screen's icons, frames and symbols from a few primitives. Most functions set up a
 * Unit, which maps a 0..1 square onto the canvas and fills boxes, dots, rings, strokes and
 * triangles in one colour; Frames works in pixels of the whole picture instead. Kinds links the
 * shape names to the functions, and DrawHomeShape passes that table to DrawShapeOfKinds. Filling
 * can only add paint, so openings are either left undrawn or painted over in a fixed dark colour.
 */
#include "HomeShapes.h"

#include <algorithm>
#include <cmath>

#include "ShapeKinds.h"

namespace {

// Distance to the segment (ax, ay)-(bx, by), less half the stroke.
float Stroke(float x, float y, float ax, float ay, float bx, float by, float half) {
    const float dx = bx - ax, dy = by - ay;
    // t is the place of the nearest point along the segment, and clamping it gives round ends. For
    // (0, 0)-(10, 0) and the point (13, 4), t is 1.3, cut to 1, and the distance is 5 less half.
    // The lower bound on the divisor keeps a segment of no length from dividing by zero; it
    // becomes a dot.
    float t = ((x - ax) * dx + (y - ay) * dy) / std::max(dx * dx + dy * dy, 1e-6f);
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy) - half;
}

// The ring reaches half to either side of r, so it is twice that value thick.
float Ring(float x, float y, float cx, float cy, float r, float half) {
    return std::fabs(Circle(x, y, cx, cy, r)) - half;
}

// Draws with coordinates on a 0..1 square centred in the picture.
struct Unit {
    Canvas* c;
    Colour k;
    float s, ox, oy;
    explicit Unit(Canvas* canvas, const Colour& colour) : c(canvas), k(colour) {
        const float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
        // The shorter side sets the scale, and the rest is split evenly: 120 by 80 gives s 80, ox
        // 20, oy 0. Icons therefore keep their proportions on any canvas.
        s = std::min(w, h);
        ox = (w - s) / 2;
        oy = (h - s) / 2;
    }
    void Box(float cx, float cy, float hw, float hh, float r) const {
        // Local copies, so that the lambda captures plain values instead of the object through
        // this.
        const float S = s, X = ox, Y = oy;
        c->Fill(
            [=](float x, float y) { return RoundedBox(x, y, X + cx * S, Y + cy * S, hw * S, hh * S, r * S); },
            k);
    }
    void Dot(float cx, float cy, float r) const {
        const float S = s, X = ox, Y = oy;
        c->Fill([=](float x, float y) { return Circle(x, y, X + cx * S, Y + cy * S, r * S); }, k);
    }
    void Circ(float cx, float cy, float r, float t) const {
        const float S = s, X = ox, Y = oy;
        c->Fill([=](float x, float y) { return Ring(x, y, X + cx * S, Y + cy * S, r * S, t * S); }, k);
    }
    void Line(float ax, float ay, float bx, float by, float t) const {
        const float S = s, X = ox, Y = oy;
        c->Fill([=](float x,
                    float y) { return Stroke(x, y, X + ax * S, Y + ay * S, X + bx * S, Y + by * S, t * S); },
                k);
    }
    void Tri(float ax, float ay, float bx, float by, float cx, float cy) const {
        const float p[6] = {ox + ax * s, oy + ay * s, ox + bx * s, oy + by * s, ox + cx * s, oy + cy * s};
        c->Fill([p](float x, float y) { return Triangle(x, y, p); }, k);
    }
};

void Phone(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Box(0.5f, 0.5f, 0.2f, 0.36f, 0.06f);
    u.Line(0.4f, 0.24f, 0.6f, 0.24f, 0.02f);
    u.Dot(0.5f, 0.78f, 0.04f);
}

// Two mirrored triangles share the edge from the tip to (0.5, 0.68). Together they make an
// arrowhead with a notched base, a concave outline that a single triangle cannot give.
void Navi(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Tri(0.5f, 0.12f, 0.8f, 0.86f, 0.5f, 0.68f);
    u.Tri(0.5f, 0.12f, 0.2f, 0.86f, 0.5f, 0.68f);
}

void CarIcon(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    // The body ends at 0.70 and the wheels, centred at 0.72, reach 0.80, so they stand out below
    // it.
    u.Box(0.5f, 0.56f, 0.38f, 0.14f, 0.06f);
    u.Box(0.5f, 0.38f, 0.22f, 0.1f, 0.06f);
    u.Dot(0.27f, 0.72f, 0.08f);
    u.Dot(0.73f, 0.72f, 0.08f);
}

void Disk(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    // The ring covers radii 0.2 to 0.4 and the hub ends at 0.06; the gap between them stays
    // transparent.
    u.Circ(0.5f, 0.5f, 0.3f, 0.1f);
    u.Dot(0.5f, 0.5f, 0.06f);
}

void Gear(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Circ(0.5f, 0.5f, 0.22f, 0.08f);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i * M_PI / 4);
        // The teeth start at 0.28, inside the ring's outer radius of 0.30, so no gap shows. Eight
        // steps of 45 degrees go once round.
        u.Line(0.5f + 0.28f * std::cos(a), 0.5f + 0.28f * std::sin(a), 0.5f + 0.38f * std::cos(a),
               0.5f + 0.38f * std::sin(a), 0.05f);
    }
}

void Tv(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    // The frame is four strokes and not a filled box, because a filled one could not be opened
    // again. The round stroke ends close the corners.
    u.Line(0.18f, 0.3f, 0.82f, 0.3f, 0.04f);
    u.Line(0.18f, 0.7f, 0.82f, 0.7f, 0.04f);
    u.Line(0.18f, 0.3f, 0.18f, 0.7f, 0.04f);
    u.Line(0.82f, 0.3f, 0.82f, 0.7f, 0.04f);
    u.Line(0.4f, 0.84f, 0.6f, 0.84f, 0.04f);
}

void Ipod(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Box(0.5f, 0.5f, 0.22f, 0.36f, 0.08f);
    // The screen and the wheel are painted in a fixed opaque dark colour, not taken from k. They
    // must follow the body, which would otherwise hide them.
    Unit face(c, Colour{0.12f, 0.23f, 0.36f, 1});
    face.Box(0.5f, 0.32f, 0.16f, 0.1f, 0.03f);
    face.Circ(0.5f, 0.66f, 0.1f, 0.03f);
}

void Cast(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Box(0.5f, 0.5f, 0.34f, 0.34f, 0.1f);
    Unit face(c, Colour{0.12f, 0.23f, 0.36f, 1});
    // The triangle too is dark paint over the tile, not an opening in it.
    face.Tri(0.42f, 0.34f, 0.42f, 0.66f, 0.68f, 0.5f);
}

void Usb(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Line(0.5f, 0.15f, 0.5f, 0.8f, 0.04f);
    u.Tri(0.5f, 0.08f, 0.4f, 0.22f, 0.6f, 0.22f);
    // Both branches start on the trunk at x 0.5; the left one ends under a dot, the right one
    // under a square.
    u.Line(0.5f, 0.62f, 0.3f, 0.45f, 0.04f);
    u.Line(0.5f, 0.5f, 0.7f, 0.36f, 0.04f);
    u.Dot(0.3f, 0.42f, 0.06f);
    u.Box(0.7f, 0.33f, 0.05f, 0.05f, 0.0f);
    u.Dot(0.5f, 0.84f, 0.08f);
}

void Bt(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Line(0.48f, 0.12f, 0.48f, 0.88f, 0.04f);
    // The strokes mirror each other about y = 0.5: the first two go from the top of the spine out
    // to the right and across to the lower left, the last two from the bottom to the upper left.
    u.Line(0.48f, 0.12f, 0.7f, 0.32f, 0.04f);
    u.Line(0.7f, 0.32f, 0.28f, 0.68f, 0.04f);
    u.Line(0.48f, 0.88f, 0.7f, 0.68f, 0.04f);
    u.Line(0.7f, 0.68f, 0.28f, 0.32f, 0.04f);
}

void Link(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    // The centre lines reach 0.54 from the left and 0.46 from the right, so the rings cross like
    // links of a chain.
    u.Circ(0.38f, 0.5f, 0.16f, 0.05f);
    u.Circ(0.62f, 0.5f, 0.16f, 0.05f);
}

void Aux(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Box(0.5f, 0.62f, 0.1f, 0.24f, 0.03f);
    // The stroke runs to 0.40, past the box's top edge at 0.38, which joins the two without a
    // seam.
    u.Line(0.5f, 0.14f, 0.5f, 0.4f, 0.04f);
    u.Dot(0.5f, 0.14f, 0.06f);
}

void Camera(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Box(0.44f, 0.5f, 0.28f, 0.2f, 0.05f);
    // The tip lies exactly on the right edge of the box, 0.44 + 0.28 = 0.72.
    u.Tri(0.72f, 0.5f, 0.9f, 0.34f, 0.9f, 0.66f);
}

void Auto(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Tri(0.5f, 0.14f, 0.16f, 0.84f, 0.5f, 0.64f);
    u.Tri(0.5f, 0.14f, 0.84f, 0.84f, 0.5f, 0.64f);
    u.Circ(0.5f, 0.5f, 0.4f, 0.03f);
}

void Hdmi(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    // The triangle's top edge at 0.38 lies within the box, which ends at 0.42, so the two form one
    // outline.
    u.Tri(0.16f, 0.38f, 0.84f, 0.38f, 0.5f, 0.66f);
    u.Box(0.5f, 0.36f, 0.34f, 0.06f, 0.02f);
}

void Sd(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Box(0.5f, 0.52f, 0.24f, 0.32f, 0.04f);
    Unit notch(c, Colour{0.12f, 0.23f, 0.36f, 1});
    // Painted after the card, the dark triangle covers its top right corner, so the card looks
    // clipped there.
    notch.Tri(0.6f, 0.2f, 0.76f, 0.2f, 0.76f, 0.34f);
}

void Eq(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    // These are the y positions of the bars' tops, not lengths: all bars stand on 0.8, so the
    // smallest value, 0.3, gives the tallest bar.
    const float heights[4] = {0.5f, 0.3f, 0.6f, 0.4f};
    for (int i = 0; i < 4; ++i) {
        const float x = 0.26f + 0.16f * static_cast<float>(i);
        u.Line(x, 0.8f, x, heights[i], 0.045f);
    }
}

void Globe(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Circ(0.5f, 0.5f, 0.34f, 0.03f);
    // Both lines end at 0.5 plus or minus 0.34, on the centre line of the ring, so their ends
    // merge into it.
    u.Line(0.16f, 0.5f, 0.84f, 0.5f, 0.03f);
    u.Line(0.5f, 0.16f, 0.5f, 0.84f, 0.03f);
}

// The large tiles cut their normal face from v 0.19-0.59 and the pressed one from 0.60-0.99 (v up from
// the bottom row, as the toolkit maps pictures), u from 0.22.
void Frames(Canvas* c, const std::vector<Colour>& k) {
    const float w = static_cast<float>(c->Width()), h = static_cast<float>(c->Height());
    const float left = 0.2168f * w, right = 0.9902f * w;
    const float cx = (left + right) / 2, hw = (right - left) / 2 - 2;
    // Subtracting from 1 turns v up into rows down. In a picture 256 high the normal face (index
    // 0) takes rows 106 to 207 and the pressed one (index 1) rows 2.5 to 103.5, above it.
    const float bands[2][2] = {{1 - 0.5859f, 1 - 0.1914f}, {1 - 0.9902f, 1 - 0.5957f}};
    for (int i = 0; i < 2; ++i) {
        const float top = bands[i][0] * h, bottom = bands[i][1] * h;
        const float cy = (top + bottom) / 2, hh = (bottom - top) / 2 - 2;
        // A rim, and a see-through face: the artwork drawn under the frame shows.
        c->Fill(
            [=](float x, float y) {
                // The maximum with a negated distance keeps what is inside the outer box and
                // outside the inner one. On a straight side, one pixel in gives max(-1, -1) = -1,
                // which is rim; five pixels in gives max(-5, 3) = 3, which is not. A fully filled
                // rim box would show through the face.
                return std::max(RoundedBox(x, y, cx, cy, hw, hh, 14),
                                -RoundedBox(x, y, cx, cy, hw - 2, hh - 2, 12));
            },
            k[1]);
        Colour face = k[i == 0 ? 0 : 2];
        // Replaces whatever alpha the given colour had.
        face.a = 0.55f;
        c->Fill([=](float x, float y) { return RoundedBox(x, y, cx, cy, hw - 2, hh - 2, 12); }, face);
    }
}

void Note(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Dot(0.38f, 0.5f, 0.1f);
    // The head reaches x 0.48, so the stem at 0.47 touches it.
    u.Line(0.47f, 0.5f, 0.47f, 0.22f, 0.03f);
    u.Line(0.47f, 0.22f, 0.64f, 0.3f, 0.03f);
}

void Film(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Box(0.5f, 0.5f, 0.36f, 0.22f, 0.02f);
    Unit holes(c, Colour{0.04f, 0.1f, 0.18f, 1});
    for (int i = 0; i < 6; ++i) {
        // Six holes from 0.22 to 0.78, evenly placed about the middle of the strip, which spans
        // 0.14 to 0.86.
        const float x = 0.22f + 0.112f * static_cast<float>(i);
        holes.Box(x, 0.33f, 0.025f, 0.025f, 0.0f);
        holes.Box(x, 0.67f, 0.025f, 0.025f, 0.0f);
    }
}

void Play(Canvas* c, const std::vector<Colour>& k) {
    Unit u(c, k[0]);
    u.Circ(0.5f, 0.5f, 0.42f, 0.03f);
    // The corners average to x 0.507, so the triangle's centre of mass sits almost in the middle
    // of the ring.
    u.Tri(0.4f, 0.3f, 0.4f, 0.7f, 0.72f, 0.5f);
}

void Wait(Canvas* c, const std::vector<Colour>& k) {
    for (int i = 0; i < 8; ++i) {
        Colour dot = k[0];
        // The dots go clockwise from the right, with alpha rising from 0.25 at dot 0 to 1 at dot
        // 7, so the brightest lies next to the faintest. A Unit holds a single colour, hence a new
        // one for each dot.
        dot.a = 0.25f + 0.75f * static_cast<float>(i) / 7.0f;
        Unit u(c, dot);
        const float a = static_cast<float>(i * M_PI / 4);
        u.Dot(0.5f + 0.34f * std::cos(a), 0.5f + 0.34f * std::sin(a), 0.07f);
    }
}

const ShapeKinds& Kinds() {
    // The number is how many colours the function reads from k; Frames reads k[0] to k[2], the
    // others only k[0].
    static const ShapeKinds kinds = {
        {"icon-phone", {1, Phone}},   {"icon-navi", {1, Navi}}, {"icon-car", {1, CarIcon}},
        {"icon-disk", {1, Disk}},     {"icon-gear", {1, Gear}}, {"icon-tv", {1, Tv}},
        {"icon-ipod", {1, Ipod}},     {"icon-cast", {1, Cast}}, {"icon-usb", {1, Usb}},
        {"icon-bt", {1, Bt}},         {"icon-link", {1, Link}}, {"icon-aux", {1, Aux}},
        {"icon-camera", {1, Camera}}, {"icon-auto", {1, Auto}}, {"icon-hdmi", {1, Hdmi}},
        {"icon-sd", {1, Sd}},         {"icon-eq", {1, Eq}},     {"icon-globe", {1, Globe}},
        {"frames", {3, Frames}},      {"note", {1, Note}},      {"film", {1, Film}},
        {"play", {1, Play}},          {"wait", {1, Wait}},
    };
    return kinds;
}

} // namespace

bool DrawHomeShape(Canvas* canvas, const std::string& shape, const std::vector<Colour>& colours, bool* known,
                   std::string* why) {
    return DrawShapeOfKinds(Kinds(), canvas, shape, colours, known, why);
}
