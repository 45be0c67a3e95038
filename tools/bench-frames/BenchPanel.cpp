/*
 * Draws a synthetic, slowly moving screen as a repeatable load for timing frames. Each frame
 * paints one background, then one grid of tiles per unit of content scale, and last the status bar
 * if it is shown. The frame counter shifts the whole grid and starts over every 20 frames.
 */
#include "BenchPanel.h"

#include <string>

#include "gui/DrawGL.h"
#include "gui/TextGL.h"
#include "home/StatusBarEx.h"

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 3;
constexpr int kCaptionEvery = 3;
constexpr int kCaptionFontSize = 20;
constexpr float kLayerOffset = 3.0f;
const float kCaptionColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

void CBenchPanel::Render() {
    // When rendering cannot begin, the frame counter stays and EndRender is not called.
    if (!BeginRender())
        return;
    const float background[4] = {0.1f, 0.1f, 0.2f, 1.0f};
    DrawColorRect(0.0f, 0.0f, static_cast<float>(m_iWidth), static_cast<float>(m_iHeight), background);
    // The tiles move a little each frame, as an animating screen's would.
    float shift = static_cast<float>(m_nFrame++ % 20);
    for (int layer = 0; layer < m_nScale; ++layer)
        RenderLayer(layer, shift + kLayerOffset * static_cast<float>(layer));
    if (m_bShowStatusBar && m_pStatusBar)
        m_pStatusBar->Render();
    EndRender();
}

void CBenchPanel::RenderLayer(int layer, float shift) {
    // One row more than is drawn leaves a margin: at a height of 480 the rows centre on 120, 0 and
    // -120, as the origin is the middle of the panel.
    float w = static_cast<float>(m_iWidth) / kColumns, h = static_cast<float>(m_iHeight) / (kRows + 1);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const float tile[4] = {0.2f + 0.1f * c, 0.3f + 0.2f * r, 0.6f, 0.8f};
            float x = -static_cast<float>(m_iWidth) / 2 + w * (c + 0.5f) + shift;
            float y = static_cast<float>(m_iHeight) / 2 - h * (r + 1);
            DrawColorRect(x, y, w * 0.8f, h * 0.8f, tile);
            // Numbering runs on across layers, 18 tiles each, so the captions differ between
            // layers.
            int index = (layer * kRows + r) * kColumns + c;
            if (index % kCaptionEvery == 0)
                RenderCaption(index, x - w * 0.35f, y + h * 0.3f);
        }
    }
}

// As a control draws its caption: the shared text object set up afresh for each one.
void CBenchPanel::RenderCaption(int index, float x, float y) {
    if (!m_pText || !m_pText->IsInitialized())
        return;
    // Index 27 gives "Tile B1"; the names repeat after 260 tiles.
    std::u16string caption = u"Tile " + std::u16string(1, static_cast<char16_t>(u'A' + index % 26)) +
                             std::u16string(1, static_cast<char16_t>(u'0' + index / 26 % 10));
    m_pText->SetParent(this);
    m_pText->SetFontSize(kCaptionFontSize);
    m_pText->SetText(caption.c_str());
    int size[2] = {};
    m_pText->GetTextSize(size);
    m_pText->SetColor(kCaptionColour, FALSE);
    m_pText->SetAlpha(1.0f, FALSE);
    m_pText->SetPos(x, y, 0.0f, FALSE);
    m_pText->Render();
}
