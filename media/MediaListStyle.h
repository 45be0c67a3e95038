// The look the media screens' lists share: rows of 80 on the 800 x 480 grid, the caption left aligned
// after a margin of 14, no background of their own.
#pragma once

#include "gui/ListBoxGL.h"

class CMediaListStyle {
public:
    // A list of width x height pixels.
    static ListBoxStyle Of(int width, int height);
};
