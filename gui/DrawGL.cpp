/*
 * Draws flat and textured rectangles as four-vertex triangle strips with the fixed-function GL
 * pipeline. The textured calls check their input first, then save the caller's vertex and texture
 * coordinate arrays, push a matrix moved to (x, y), emit one or more strips and pop the matrix.
 * The nine-patch calls build on each other: the built-in frame picks a texture, the texture
 * variant looks up its id and size, and the last one cuts it into pieces. Colour, texture binding
 * and environment mode are not put back, so code that draws afterwards must set its own.
 */
#include "DrawGL.h"

#include "BuiltinFrames.h"
#include "TextureGL.h"

namespace {

// The primitives point GL at arrays of their own; the caller's arrays are put back afterwards.
class ClientArrays {
public:
    // The defaults of the members are GL's own initial array state; these queries replace them
    // with what the caller has set. The object has to be created before the first glVertexPointer
    // or glTexCoordPointer of a drawing function.
    ClientArrays() {
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &m_pVertex);
        glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &m_iVertexSize);
        glGetIntegerv(GL_VERTEX_ARRAY_TYPE, &m_iVertexType);
        glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &m_iVertexStride);
        glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &m_pTexCoord);
        glGetIntegerv(GL_TEXTURE_COORD_ARRAY_SIZE, &m_iTexCoordSize);
        glGetIntegerv(GL_TEXTURE_COORD_ARRAY_TYPE, &m_iTexCoordType);
        glGetIntegerv(GL_TEXTURE_COORD_ARRAY_STRIDE, &m_iTexCoordStride);
        m_bTexCoordOn = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
    }
    // Runs at the end of the drawing function's scope. It matters because the strips use arrays on
    // the stack: without it GL would keep pointers to memory that is gone, and the caller's next
    // glDrawArrays would read from there. The enable of GL_VERTEX_ARRAY is not restored and stays
    // on.
    ~ClientArrays() {
        glVertexPointer(m_iVertexSize, static_cast<GLenum>(m_iVertexType), m_iVertexStride, m_pVertex);
        glTexCoordPointer(m_iTexCoordSize, static_cast<GLenum>(m_iTexCoordType), m_iTexCoordStride,
                          m_pTexCoord);
        if (m_bTexCoordOn)
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        else
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // A copy would restore the same state a second time, possibly after someone else has changed
    // it.
    ClientArrays(const ClientArrays&) = delete;
    ClientArrays& operator=(const ClientArrays&) = delete;

private:
    void* m_pVertex = nullptr;
    GLint m_iVertexSize = 4, m_iVertexType = GL_FLOAT, m_iVertexStride = 0;
    void* m_pTexCoord = nullptr;
    GLint m_iTexCoordSize = 4, m_iTexCoordType = GL_FLOAT, m_iTexCoordStride = 0;
    GLboolean m_bTexCoordOn = GL_FALSE;
};

// One piece: a strip in the toolkit's order bottom-left, top-left, bottom-right, top-right.
void DrawStrip(float w, float h, float u0, float u1, float v0, float v1) {
    // Centred on the current matrix origin, with v0 at the bottom edge and v1 at the top.
    // glDrawArrays reads client arrays during the call, so locals are enough here.
    const GLfloat vertices[] = {-w / 2, -h / 2, 0.0f, -w / 2, h / 2, 0.0f,
                                w / 2,  -h / 2, 0.0f, w / 2,  h / 2, 0.0f};
    const GLfloat coords[] = {u0, v0, u0, v1, u1, v0, u1, v1};
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Pushes the matrix at (x, y) and sets up textured drawing in the colour (opaque white without one).
void BeginTextured(GLuint texture, float x, float y, const float rgba[4], float textureEnvMode) {
    // The matrix stays pushed on return; each caller pops it after its last strip.
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    if (rgba)
        glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
    else
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, textureEnvMode);
}

// Moves to the centre of one piece inside the matrix of the whole and goes back, so that the
// pieces can be placed independently of each other.
void DrawPiece(float cx, float cy, float w, float h, float u0, float u1, float v0, float v1) {
    glPushMatrix();
    glTranslatef(cx, cy, 0.0f);
    DrawStrip(w, h, u0, u1, v0, v1);
    glPopMatrix();
}

} // namespace

void DrawColorRect(float x, float y, float width, float height, const float rgba[4]) {
    ClientArrays saved;
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    if (rgba)
        glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
    else
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    // Texturing has to be off or the bound texture would colour the rectangle. It is switched on
    // again below whatever it was before, while the texture coordinate array returns to the
    // caller's setting through the saved state.
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    const float w = width, h = height;
    const GLfloat vertices[] = {-w / 2, -h / 2, 0.0f, -w / 2, h / 2, 0.0f,
                                w / 2,  -h / 2, 0.0f, w / 2,  h / 2, 0.0f};
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
}

void DrawNinePatch(GLuint texture, int texW, int texH, float x, float y, float width, float height,
                   float border, const float rgba[4], BOOL drawCentre, float textureEnvMode,
                   BOOL drawBottom) {
    // Checked before anything is pushed or saved, and it keeps the divisions below from dividing
    // by zero. A width or height of zero passes and leaves the corners touching.
    if (texW <= 0 || texH <= 0 || width < 0.0f || height < 0.0f)
        return;
    const float tw = static_cast<float>(texW), th = static_cast<float>(texH);
    // The texture coordinates of the cuts: a border of 8 in a texture 64 wide gives ua = 0.125 and
    // ub = 0.875. The same border serves as texels here and as drawing units below, so the corners
    // are not scaled at a scale of one.
    const float ua = border / tw, ub = (tw - border) / tw;
    const float va = border / th, vb = (th - border) / th;
    const float w = width, h = height, b = border;

    ClientArrays saved;
    BeginTextured(texture, x, y, rgba, textureEnvMode);

    if (drawCentre)
        DrawStrip(w, h, ua, ub, va, vb);
    // The frame lies outside the rectangle, so each piece is centred half a border beyond its
    // edge. For 100 x 40 with a border of 8 this corner is centred at (-54, 24) and the whole
    // covers 116 x 56.
    DrawPiece(-w / 2 - b / 2, h / 2 + b / 2, b, b, 0.0f, ua, vb, 1.0f);
    DrawPiece(w / 2 + b / 2, h / 2 + b / 2, b, b, ub, 1.0f, vb, 1.0f);
    if (drawBottom) {
        DrawPiece(w / 2 + b / 2, -h / 2 - b / 2, b, b, ub, 1.0f, 0.0f, va);
        DrawPiece(-w / 2 - b / 2, -h / 2 - b / 2, b, b, 0.0f, ua, 0.0f, va);
    }
    // The edges stretch along one direction only: top and bottom over the width, the sides over
    // the height.
    DrawPiece(0.0f, h / 2 + b / 2, w, b, ua, ub, vb, 1.0f);
    if (drawBottom)
        DrawPiece(0.0f, -h / 2 - b / 2, w, b, ua, ub, 0.0f, va);
    DrawPiece(w / 2 + b / 2, 0.0f, b, h, ub, 1.0f, va, vb);
    DrawPiece(-w / 2 - b / 2, 0.0f, b, h, 0.0f, ua, va, vb);
    glPopMatrix();
}

void DrawNinePatchTexture(CTextureGL* texture, float x, float y, float width, float height, float border,
                          const float rgba[4], BOOL drawCentre, float textureEnvMode, BOOL drawBottom) {
    if (!texture || texture->GetTexId() == CTextureGL::kNoTexture)
        return;
    SIZE size = {};
    texture->GetTextureSize(&size);
    DrawNinePatch(texture->GetTexId(), size.cx, size.cy, x, y, width, height, border, rgba, drawCentre,
                  textureEnvMode, drawBottom);
}

void DrawPicture(CTextureGL* texture, float x, float y, float width, float height, const float rgba[4]) {
    if (!texture || texture->GetTexId() == CTextureGL::kNoTexture || width < 0.0f || height < 0.0f)
        return;
    SIZE picture = {}, storage = {};
    texture->GetSize(&picture);
    texture->GetTextureSize(&storage);
    if (storage.cx <= 0 || storage.cy <= 0)
        return;
    // The part of the storage that the picture fills, counted from the lower left: 100 texels in a
    // storage of 128 end at u = 0.78125.
    const float u = static_cast<float>(picture.cx) / static_cast<float>(storage.cx);
    const float v = static_cast<float>(picture.cy) / static_cast<float>(storage.cy);
    ClientArrays saved;
    BeginTextured(texture->GetTexId(), x, y, rgba, GL_MODULATE);
    DrawStrip(width, height, 0.0f, u, 0.0f, v);
    glPopMatrix();
}

void DrawBuiltinFrame(int type, float x, float y, float width, float height, float border,
                      const float rgba[4], BOOL drawCentre, float textureEnvMode) {
    // The type minus one is the index into the two textures below, so other values must not get
    // past this point.
    if (type != 1 && type != 2)
        return;
    // Never freed: frames are drawn until the program ends.
    static CTextureGL* const frames = new CTextureGL[2];
    CTextureGL& frame = frames[type - 1];
    // Loads on the first use of each type. As long as the texture has no id, every call tries
    // again, with the registration ahead of the load.
    if (frame.GetTexId() == CTextureGL::kNoTexture) {
        CBuiltinFrames::Register();
        const UINT id = type == 1 ? CBuiltinFrames::kLightFrame : CBuiltinFrames::kBlueFrame;
        frame.LoadFromResource(id, u"TIFF", GL_LINEAR);
    }
    DrawNinePatchTexture(&frame, x, y, width, height, border, rgba, drawCentre, textureEnvMode, TRUE);
}
