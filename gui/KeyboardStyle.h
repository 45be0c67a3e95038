// What the keyboard's host hands CKeyBoardGL::Initialize: its size, the key pictures and the caption
// colours.
#pragma once

struct KeyboardStyle {
    int width;
    int height;
    int idKeyTexture;
    int idPressedKeyTexture;
    float captionColor[4];
    float pressedCaptionColor[4];
};
