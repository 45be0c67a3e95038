// Plain drawing of backgrounds and frames, centred at (x, y) in the current GL matrix.
#pragma once

#include <GLES/gl.h>

#include "windows.h"

// A flat rectangle; opaque black without a colour.
void DrawColorRect(float x, float y, float width, float height, const float rgba[4]);

// The rectangle of width x height from the middle of a texture and a frame of border pixels around
// it, outside the rectangle, cut from the texture's edges (texW x texH texels, row 0 at the bottom).
// Opaque white without a colour. Without drawBottom the frame is open at the bottom.
void DrawNinePatch(GLuint texture, int texW, int texH, float x, float y, float width, float height,
                   float border, const float rgba[4], BOOL drawCentre, float textureEnvMode, BOOL drawBottom);
