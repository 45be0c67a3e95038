// The record an owner fills to set up a list box: 25 32-bit words. Texture ids are skin picture
// ids, 0 for none; flags are non-zero for yes.
#pragma once

#include <cstdint>

struct ListBoxStyle {
    int32_t idBackground;    // list background
    int32_t idRow;           // row background
    int32_t idRowSelected;   // selected row background
    int32_t idRowPressed;    // pressed row background (0: the selected one)
    int32_t idScrollTrack;   // scroll bar track (0: 61)
    int32_t idScrollFill;    // scroll bar fill (0: none)
    int32_t idScrollThumb;   // scroll bar thumb (0: 62)
    int32_t idPadButtonUp;   // letter-pad button (0: 44)
    int32_t idPadButtonDown; // letter-pad button pressed (0: 43)
    float fScrollBarX;       // added to the scroll bar's place
    float fScrollBarY;
    float fRowLeftMargin; // given to every row
    int32_t iWidth;       // list size
    int32_t iHeight;
    int32_t iBackgroundWidth; // background nine-patch size
    int32_t iBackgroundHeight;
    int32_t iRowHeight;     // used when above 0
    int32_t iTextAlignment; // rows' text: 1 left, 2 centre, 3 right
    int32_t bNoScrollBar;   // also no caption clipping
    int32_t bNoBackground;
    int32_t bNoSeparators;
    int32_t iUnused;
    int32_t bKeepAccessories; // leave the rows' accessory controls visible out of view
    int32_t bAutoHideScrollBar;
    int32_t bLetterPad;
};

static_assert(sizeof(ListBoxStyle) == 25 * 4, "the style record is 25 words");
