// The table of the skin's icons (assets/skin/icons.md): a Markdown table whose rows are
// "| SKIN | ID | GLYPH | STATE | CONTROL |", SKIN naming the picture list ("default" for textures.txt,
// else the smart bar's skin), GLYPH the icon font's name (in backticks or not).
#pragma once

#include <istream>
#include <string>
#include <vector>

struct IconRow {
    std::string skin;
    int id = 0;
    std::string glyph;
    std::string state;
    std::string control;
};

// The rows whose second cell is a number; false with the line number and reason for a row with
// fewer than five cells.
bool ReadIconTable(std::istream& in, std::vector<IconRow>* rows, std::string* why);
