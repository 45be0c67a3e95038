/*
 * Maps the finger's x to a slider step and posts it when it changes.
 */
#include "TouchObjectSlider.h"

#include <algorithm>

#include "TouchManager.h"

void CTouchObjectSlider::OnTouchMove(POINT pt) {
    LONG width = m_record.rc.right - m_record.rc.left;
    if (width <= 0 || m_dwSteps == 0)
        return;
    // With width 200 and 10 steps, offset 50 gives 50 * 10 / 200 + 1 = 3, and offset 199 gives 10.
    DWORD offset = static_cast<DWORD>(pt.x - m_record.rc.left);
    DWORD position =
        static_cast<DWORD>(static_cast<uint64_t>(offset) * m_dwSteps / static_cast<DWORD>(width)) + 1;
    position = std::clamp<DWORD>(position, 1, m_dwSteps);
    if (position == m_dwLastPosition)
        return;
    m_dwLastPosition = position;
    CTouchManager::GetInstance()->Notify(m_record.code, position);
}
