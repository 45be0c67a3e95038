// The skin's pictures, drawn in one style: flat dark surfaces, rounded corners in proportion to the
// picture, a two-pixel rim and one accent colour.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

// Draws the named shape with its colours onto the canvas; false with the reason for an unknown
// shape or the wrong number of colours. Shapes and their colours:
//   gradient TOP BOTTOM     full-picture background
//   button FILL RIM         rounded button face
//   arrow-left|right|up|down FILL   a triangle pointing that way, on a transparent ground
//   logo ACCENT MARK        a ring and a word mark of bars, for the logo area
//   bar FILL                a pill filling the picture (slider tracks and fills)
//   pause FILL              two upright bars
//   cross FILL              a diagonal cross (the mute mark)
//   led-strips LIGHT        the LED page's hue strip and its two brightness ramps in LIGHT
//   digits-small|large FILL a smart bar's digit strip, its cells as the bars cut them
bool DrawShape(Canvas* canvas, const std::string& shape, const std::vector<Colour>& colours,
               std::string* why);
