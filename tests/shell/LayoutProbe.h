// Records what one frame draws: each visible object as it is drawn, with its box on the window (its
// corners through the GL matrices, so rotation, scale and depth count), the object it is drawn inside
// (by the GL matrix stack) and a name to report it by.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

class CObjectGL;

struct DrawnObject {
    const CObjectGL* pObject = nullptr;
    int parent = -1; // index of the object it is drawn inside, -1 for none
    RECT box = {};   // window pixels, top-left origin; empty for an object without a size
    bool isText = false;
    // Draws a picture of its own: a text, image, face or gauge, not only a box that holds others (a
    // panel, list, row, container or caption-only button).
    bool drawsPicture = false;
    std::string name;
};

class LayoutProbe {
public:
    LayoutProbe();
    ~LayoutProbe();
    LayoutProbe(const LayoutProbe&) = delete;
    LayoutProbe& operator=(const LayoutProbe&) = delete;

    const std::vector<DrawnObject>& Drawn() const { return m_drawn; }
    // A readable name: the class, its control id, and its caption or text when it has one.
    static std::string NameOf(const CObjectGL* pObject);

private:
    static void OnDraw(const CObjectGL* pObject);
    void Record(const CObjectGL* pObject);

    std::vector<DrawnObject> m_drawn;
    std::vector<int> m_depths; // GL stack depth of each drawn object
};
