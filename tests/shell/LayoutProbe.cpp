/*
 * Collects the objects of a frame through the draw hook of CObjectGL, which is installed for as
 * long as a LayoutProbe lives. OnDraw hands each object to Record, which reads the GL state
 * current at that moment: the matrix stack depth gives the parent, and the matrices and viewport
 * turn the object's own rectangle into window pixels. The hook therefore has to run while the
 * object's matrix is loaded and the GL context is current. Entries pile up in drawing order and
 * are not cleared, so a probe should live for one frame.
 */
#include "LayoutProbe.h"

#include <cxxabi.h>
#include <GLES/gl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "gui/ButtonGL.h"
#include "gui/ContainerGL.h"
#include "gui/ControlGL.h"
#include "gui/ImageGL.h"
#include "gui/ListBoxGL.h"
#include "gui/ListItemGL.h"
#include "gui/PanelGL.h"
#include "gui/TextGL.h"

namespace {

// The hook is a static function that receives just the object, so it finds its recorder here.
// There is room for one probe: a second would take over from the first.
LayoutProbe* g_pProbe = nullptr;

// A null pointer gives an empty string. Each UTF-16 unit from 0x80 up becomes one '?', so a
// surrogate pair gives two.
std::string Narrow(const WCHAR* p) {
    std::string out;
    for (; p && *p; ++p)
        out += *p < 0x80 ? static_cast<char>(*p) : '?';
    return out;
}

std::string ClassName(const CObjectGL* pObject) {
    const char* mangled = typeid(*pObject).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && plain ? plain.get() : mangled;
}

// Column-major 4 × 4 times (x, y, 0, 1).
void Transform(const GLfloat m[16], float x, float y, float out[4]) {
    // With z = 0 the third column drops out, and w = 1 adds the translation in m[12..15] unscaled.
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * x + m[4 + r] * y + m[12 + r];
}

// The object's own rectangle in its coordinates: centred on its origin, a text from its top-left.
bool LocalBox(const CObjectGL* pObject, bool* pIsText, float box[4]) {
    int size[2] = {};
    const auto* text = dynamic_cast<const CTextGL*>(pObject);
    *pIsText = text != nullptr;
    if (text) {
        text->GetClippedSize(size);
        box[0] = 0;
        // Y points up in object coordinates, so a text that hangs from its origin reaches down to
        // minus its height.
        box[1] = static_cast<float>(-size[1]);
        box[2] = static_cast<float>(size[0]);
        box[3] = 0;
    } else {
        pObject->GetSize(size);
        box[0] = static_cast<float>(-size[0]) / 2;
        box[1] = static_cast<float>(-size[1]) / 2;
        box[2] = static_cast<float>(size[0]) / 2;
        box[3] = static_cast<float>(size[1]) / 2;
    }
    return size[0] > 0 && size[1] > 0;
}

// A button counts if its background shows or it has an image. Other classes count unless they are
// one of the four holders below, so a new kind of holder has to be added here.
bool DrawsPicture(const CObjectGL* pObject) {
    if (const auto* button = dynamic_cast<const CButtonGL*>(pObject))
        return button->IsBackgroundShown() || button->HasImage();
    return !dynamic_cast<const CPanelGL*>(pObject) && !dynamic_cast<const CContainerGL*>(pObject) &&
           !dynamic_cast<const CListBoxGL*>(pObject) && !dynamic_cast<const CListItemGL*>(pObject);
}

RECT WindowBox(const float local[4]) {
    GLfloat modelview[16], projection[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The limits start inside out so that the first corner replaces them all. All four corners are
    // needed, since under rotation any of them can be the outermost.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (float x : {local[0], local[2]})
        for (float y : {local[1], local[3]}) {
            float eye[4], clip[4];
            Transform(modelview, x, y, eye);
            for (int r = 0; r < 4; ++r)
                clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                          projection[12 + r] * eye[3];
            // Dividing by w gives -1..1, which is scaled to pixels; y is flipped because GL counts
            // upwards and the window downwards. In an 800 × 480 viewport, (0.5, 0.5) becomes x
            // 600, y 120.
            const float wx = (clip[0] / clip[3] + 1) / 2 * static_cast<float>(viewport[2]);
            const float wy = (1 - clip[1] / clip[3]) / 2 * static_cast<float>(viewport[3]);
            left = std::min(left, wx);
            right = std::max(right, wx);
            top = std::min(top, wy);
            bottom = std::max(bottom, wy);
        }
    // The cast cuts towards zero, so the half is added away from zero: -1.6 becomes -2.1 and then
    // -2.
    auto px = [](float v) { return static_cast<LONG>(v + (v < 0 ? -0.5f : 0.5f)); };
    return RECT{px(left), px(top), px(right), px(bottom)};
}

} // namespace

LayoutProbe::LayoutProbe() {
    g_pProbe = this;
    CObjectGL::SetDrawProbe(&LayoutProbe::OnDraw);
}

LayoutProbe::~LayoutProbe() {
    // The hook is removed before the pointer it relies on is cleared.
    CObjectGL::SetDrawProbe(nullptr);
    g_pProbe = nullptr;
}

void LayoutProbe::OnDraw(const CObjectGL* pObject) {
    if (g_pProbe)
        g_pProbe->Record(pObject);
}

void LayoutProbe::Record(const CObjectGL* pObject) {
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    DrawnObject drawn;
    drawn.pObject = pObject;
    // Drawn in pre-order: the enclosing object is the last one drawn with a shallower matrix.
    for (int i = static_cast<int>(m_drawn.size()) - 1; i >= 0; --i)
        if (m_depths[static_cast<size_t>(i)] < depth) {
            // Objects at the same depth are siblings and are passed over: for depths 2, 3, 4, 3
            // the last object gets parent 0, not 1 or 2.
            drawn.parent = i;
            break;
        }
    float local[4];
    // An object without a size keeps its empty box but is still recorded, since others may be
    // drawn inside it.
    if (LocalBox(pObject, &drawn.isText, local))
        drawn.box = WindowBox(local);
    drawn.drawsPicture = DrawsPicture(pObject);
    drawn.name = NameOf(pObject);
    // Both vectors grow together, so one index serves for the object and its depth.
    m_drawn.push_back(std::move(drawn));
    m_depths.push_back(depth);
}

std::string LayoutProbe::NameOf(const CObjectGL* pObject) {
    std::string name = ClassName(pObject);
    // The image test comes first, so an object that is also a control is named by its image id.
    if (const auto* image = dynamic_cast<const CImageGL*>(pObject))
        name += " image " + std::to_string(image->GetImageId());
    else if (const auto* control = dynamic_cast<const CControlGL*>(pObject))
        name += "#" + std::to_string(control->GetID());
    if (const auto* text = dynamic_cast<const CTextGL*>(pObject))
        name += " \"" + Narrow(text->GetText()) + "\"";
    else if (const auto* button = dynamic_cast<const CButtonGL*>(pObject); button && button->GetCaption())
        name += " \"" + Narrow(button->GetCaption()) + "\"";
    return name;
}
