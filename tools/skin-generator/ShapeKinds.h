// A table of shapes by name, each with its number of colours and its painter, and the lookup the
// shape families share.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"

using ShapePainter = void (*)(Canvas*, const std::vector<Colour>&);
using ShapeKinds = std::map<std::string, std::pair<size_t, ShapePainter>>;

// Draws the shape when the table has it (*known); false with why set for the wrong number of colours.
inline bool DrawShapeOfKinds(const ShapeKinds& kinds, Canvas* canvas, const std::string& shape,
                             const std::vector<Colour>& colours, bool* known, std::string* why) {
    auto found = kinds.find(shape);
    *known = found != kinds.end();
    if (!*known)
        return false;
    if (colours.size() != found->second.first) {
        *why = shape + " takes " + std::to_string(found->second.first) + " colours";
        return false;
    }
    found->second.second(canvas, colours);
    return true;
}
