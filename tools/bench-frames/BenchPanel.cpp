#include "BenchPanel.h"

#include "gui/DrawGL.h"
#include "home/StatusBarEx.h"

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 3;

} // namespace

void CBenchPanel::Render() {
    if (!BeginRender())
        return;
    const float background[4] = {0.1f, 0.1f, 0.2f, 1.0f};
    DrawColorRect(0.0f, 0.0f, static_cast<float>(m_iWidth), static_cast<float>(m_iHeight), background);
    // The tiles move a little each frame, as an animating screen's would.
    float shift = static_cast<float>(m_nFrame++ % 20);
    float w = static_cast<float>(m_iWidth) / kColumns, h = static_cast<float>(m_iHeight) / (kRows + 1);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const float tile[4] = {0.2f + 0.1f * c, 0.3f + 0.2f * r, 0.6f, 0.8f};
            float x = -static_cast<float>(m_iWidth) / 2 + w * (c + 0.5f) + shift;
            float y = static_cast<float>(m_iHeight) / 2 - h * (r + 1);
            DrawColorRect(x, y, w * 0.8f, h * 0.8f, tile);
        }
    }
    if (m_bShowStatusBar && m_pStatusBar)
        m_pStatusBar->Render();
    EndRender();
}
