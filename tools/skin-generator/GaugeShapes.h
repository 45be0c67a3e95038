// The shapes of the vehicle screens' pictures: gauge dials and needles, the car seen from above, discs
// and the radar's bands. Same conventions as Shapes.h.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

//   dial FACE MARK        a round gauge face with a rim and ticks along its lower three quarters
//   needle FILL           a bar from the centre to the right edge, on a transparent ground
//   disc FILL             a filled circle
//   car BODY GLASS        a car seen from above, nose up
//   band FILL             an arc band, as one radar sector or zone
// Returns false when the shape is not one of these (why untouched) or has the wrong colours (why set).
bool DrawGaugeShape(Canvas* canvas, const std::string& shape, const std::vector<Colour>& colours, bool* known,
                    std::string* why);
