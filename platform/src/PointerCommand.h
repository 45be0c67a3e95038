// A line of the input socket: "pointer down|move|up X Y" (as the mouse gives) or "touch down|move|up X Y"
// (the pointer event of a touch driver's record), X and Y in screen pixels.
#pragma once

#include <string>
#include <string_view>

#include "PointerAction.h"

namespace velmora {

struct PointerCommand {
    PointerAction action = PointerAction::Down;
    int x = 0;
    int y = 0;
    bool touch = false; // from the touch driver

    // False with the reason in *error for bad syntax or a point off a screen of that size.
    static bool Parse(std::string_view line, int screenWidth, int screenHeight, PointerCommand* command,
                      std::string* error);
};

} // namespace velmora
