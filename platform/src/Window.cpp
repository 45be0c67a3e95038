/*
 * Merges each invalidated area, clipped to the client area, into one bounding rectangle; erase
 * requests stay set once made.
 */
#include "Window.h"

namespace velmora {

void Window::Invalidate(const RECT& r, bool withErase) {
    RECT client = ClientRect();
    RECT clipped;
    if (!IntersectRect(&clipped, &r, &client))
        return;
    if (invalid)
        UnionRect(&update, &update, &clipped);
    else
        update = clipped;
    invalid = true;
    erase = erase || withErase;
}

} // namespace velmora
