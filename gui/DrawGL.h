// Plain drawing of backgrounds and frames, centred at (x, y) in the current GL matrix.
#pragma once

#include <GLES/gl.h>

#include "windows.h"

class CTextureGL;

// A flat rectangle; opaque black without a colour.
void DrawColorRect(float x, float y, float width, float height, const float rgba[4]);

// The rectangle of width x height from the middle of a texture and a frame of border pixels around
// it, outside the rectangle, cut from the texture's edges (texW x texH texels, row 0 at the bottom).
// Opaque white without a colour. Without drawBottom the frame is open at the bottom.
void DrawNinePatch(GLuint texture, int texW, int texH, float x, float y, float width, float height,
                   float border, const float rgba[4], BOOL drawCentre, float textureEnvMode, BOOL drawBottom);

// DrawNinePatch over a loaded texture, cut at its power-of-two storage size; nothing without one.
void DrawNinePatchTexture(CTextureGL* texture, float x, float y, float width, float height, float border,
                          const float rgba[4], BOOL drawCentre, float textureEnvMode, BOOL drawBottom);

// A picture stretched over the rectangle of width x height: the picture alone, not the padding of its
// power-of-two storage (which a nine-patch would show). Opaque white without a colour, modulated.
void DrawPicture(CTextureGL* texture, float x, float y, float width, float height, const float rgba[4]);

// A closed nine-patch frame from the program's frame pictures: type 1 the "TIFF" resource 136,
// type 2 resource 137; other types draw nothing. The textures are made on first use and kept.
void DrawBuiltinFrame(int type, float x, float y, float width, float height, float border,
                      const float rgba[4], BOOL drawCentre, float textureEnvMode);
