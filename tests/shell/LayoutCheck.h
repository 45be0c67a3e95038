// The layout rules a drawn frame keeps: nothing drawn outside the screen, no text wider than the
// control it is drawn in, no two objects drawn in the same parent partly over each other (one that
// wholly covers the other is its background: a face, frame or backdrop), and no two texts over each
// other anywhere. An overlap meant by the design is allowed by name, with its reason.
#pragma once

#include <string>
#include <vector>

#include "LayoutProbe.h"

struct AllowedOverlap {
    const char* where;  // part of the frame's name (its panel, page and state)
    const char* first;  // part of one object's name
    const char* second; // part of the other's
    const char* reason;
};

class LayoutCheck {
public:
    LayoutCheck(int width, int height, std::vector<AllowedOverlap> allowed)
        : m_width(width), m_height(height), m_allowed(std::move(allowed)) {}

    // One line for each fault of the frame named where.
    std::vector<std::string> Faults(const std::vector<DrawnObject>& drawn, const std::string& where) const;

private:
    // The parent a picture stands in, past caption-only buttons.
    static int Holder(const std::vector<DrawnObject>& drawn, const DrawnObject& d);
    bool Allowed(const std::string& where, const DrawnObject& a, const DrawnObject& b) const;
    void OffScreen(const DrawnObject& d, std::vector<std::string>* pFaults) const;
    static void WiderThanParent(const std::vector<DrawnObject>& drawn, const DrawnObject& d,
                                std::vector<std::string>* pFaults);
    void Overlap(const std::string& where, const DrawnObject& a, const DrawnObject& b,
                 std::vector<std::string>* pFaults) const;

    int m_width;
    int m_height;
    std::vector<AllowedOverlap> m_allowed;
};
