/*
 * Compares the boxes of one recorded frame with the screen, with their parents and with each
 * other, and returns a line of text for each rule broken. Faults leads: it skips objects without a
 * size or a picture of their own, passes the others through OffScreen and WiderThanParent, then
 * through Overlap with later objects. A parent is an index into the same vector, so the list must
 * be passed whole and in recorded order. Holder also follows the object pointers, so the drawn
 * objects must still be alive when the check runs.
 */
#include "LayoutCheck.h"

#include <algorithm>

#include "gui/ButtonGL.h"

namespace {

// Rounding of the drawn corners: a pixel either way is no fault.
constexpr LONG kSlack = 1;
// A text's box holds its line's leading: two lines may share that much.
constexpr LONG kTextSlack = 4;

bool HasSize(const RECT& r) {
    return r.right > r.left && r.bottom > r.top;
}

bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left - kSlack && inner.top >= outer.top - kSlack &&
           inner.right <= outer.right + kSlack && inner.bottom <= outer.bottom + kSlack;
}

// The shared strip must exceed slack on both axes, so boxes that merely touch do not count. With
// slack 1, the spans 0..10 and 9..20 share 1 and pass, while 0..10 and 8..20 share 2 and count if
// the other axis does too.
bool Intersect(const RECT& a, const RECT& b, LONG slack) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > slack &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > slack;
}

std::string Describe(const DrawnObject& d) {
    const RECT& r = d.box;
    return d.name + " at x " + std::to_string(r.left) + ".." + std::to_string(r.right) + ", y " +
           std::to_string(r.top) + ".." + std::to_string(r.bottom);
}

bool Named(const DrawnObject& d, const char* part) {
    return d.name.find(part) != std::string::npos;
}

} // namespace

std::vector<std::string> LayoutCheck::Faults(const std::vector<DrawnObject>& drawn,
                                             const std::string& where) const {
    std::vector<std::string> faults;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const DrawnObject& a = drawn[i];
        if (!HasSize(a.box) || !a.drawsPicture)
            continue;
        OffScreen(a, &faults);
        WiderThanParent(drawn, a, &faults);
        // Starting at i + 1 takes each pair once and keeps an object from being compared with
        // itself.
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const DrawnObject& b = drawn[j];
            // Pictures drawn in one parent are siblings; a caption-only button's text stands for it.
            const bool siblings = a.parent == b.parent || Holder(drawn, a) == Holder(drawn, b);
            if (HasSize(b.box) && b.drawsPicture && (siblings || (a.isText && b.isText)))
                Overlap(where, a, b, &faults);
        }
    }
    return faults;
}

// The names are tried both ways round, because drawing order decides which object arrives as a.
bool LayoutCheck::Allowed(const std::string& where, const DrawnObject& a, const DrawnObject& b) const {
    for (const AllowedOverlap& allowed : m_allowed)
        if (where.find(allowed.where) != std::string::npos &&
            ((Named(a, allowed.first) && Named(b, allowed.second)) ||
             (Named(a, allowed.second) && Named(b, allowed.first))))
            return true;
    return false;
}

void LayoutCheck::OffScreen(const DrawnObject& d, std::vector<std::string>* pFaults) const {
    const RECT& r = d.box;
    if (r.left < -kSlack || r.top < -kSlack || r.right > m_width + kSlack || r.bottom > m_height + kSlack)
        pFaults->push_back("off the screen: " + Describe(d));
}

void LayoutCheck::WiderThanParent(const std::vector<DrawnObject>& drawn, const DrawnObject& d,
                                  std::vector<std::string>* pFaults) {
    // The parent test must come before the lookup: -1 cast to size_t would index far past the end.
    if (!d.isText || d.parent < 0)
        return;
    const DrawnObject& parent = drawn[static_cast<size_t>(d.parent)];
    if (!HasSize(parent.box))
        return;
    // Widths are compared, not positions: a narrow caption that sticks out on one side passes
    // here.
    const LONG width = d.box.right - d.box.left, room = parent.box.right - parent.box.left;
    if (width > room + kSlack)
        pFaults->push_back("caption wider than its control: " + Describe(d) + " in " + Describe(parent));
}

int LayoutCheck::Holder(const std::vector<DrawnObject>& drawn, const DrawnObject& d) {
    int at = d.parent;
    // Climbs past buttons that draw nothing themselves. With a panel at 0, a caption-only button
    // at 1 and its text at 2, the text's holder is 0, so it is checked against pictures drawn
    // directly in the panel.
    while (at >= 0 && !drawn[static_cast<size_t>(at)].drawsPicture &&
           dynamic_cast<const CButtonGL*>(drawn[static_cast<size_t>(at)].pObject))
        at = drawn[static_cast<size_t>(at)].parent;
    return at;
}

void LayoutCheck::Overlap(const std::string& where, const DrawnObject& a, const DrawnObject& b,
                          std::vector<std::string>* pFaults) const {
    if (!Intersect(a.box, b.box, a.isText && b.isText ? kTextSlack : kSlack))
        return;
    // A text is never the background of another text.
    const bool background = !(a.isText && b.isText) && (Contains(a.box, b.box) || Contains(b.box, a.box));
    if (background || Allowed(where, a, b))
        return;
    pFaults->push_back("over each other: " + Describe(a) + " and " + Describe(b));
}
