// A touch in window pixels: origin at the top left, y downwards.
#pragma once

struct TouchPoint {
    int x;
    int y;
};
