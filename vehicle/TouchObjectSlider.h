// A touch slider: posts the step under the finger (1 … steps) to the touch manager's window.
#pragma once

#include "TouchObject.h"

class CTouchObjectSlider : public CTouchObject {
public:
    CTouchObjectSlider(const TouchSinkRecord& record, DWORD dwSteps)
        : CTouchObject(record), m_dwSteps(dwSteps) {}
    // Each slider measures its own rectangle; a zero width posts nothing. The position last posted
    // is its own too, so the same position twice posts once.
    void OnTouchMove(POINT pt) override;
    DWORD GetLastPosition() const { return m_dwLastPosition; }

private:
    DWORD m_dwSteps;
    DWORD m_dwLastPosition = 0;
};
