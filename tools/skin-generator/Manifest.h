// The list of the skin's pictures: one line each, "ID SHAPE WIDTH HEIGHT COLOUR... [KEY=VALUE...]" with
// colours as #RRGGBB or #RRGGBBAA and the shape's options last; '#' at the start of a line and blank
// lines are comments.
#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"

struct PictureLine {
    int id = 0;
    std::string shape;
    int width = 0;
    int height = 0;
    std::vector<Colour> colours;
    std::map<std::string, std::string> options;
};

// False with the line number and reason in *why.
bool ReadManifest(std::istream& in, std::vector<PictureLine>* lines, std::string* why);
