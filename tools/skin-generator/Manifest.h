// The list of the skin's pictures: one line each, "ID SHAPE WIDTH HEIGHT COLOUR..." with colours
// as #RRGGBB or #RRGGBBAA; '#' at the start of a line and blank lines are comments.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "Canvas.h"

struct PictureLine {
    int id = 0;
    std::string shape;
    int width = 0;
    int height = 0;
    std::vector<Colour> colours;
};

// False with the line number and reason in *why.
bool ReadManifest(std::istream& in, std::vector<PictureLine>* lines, std::string* why);
