/*
 * Draws one line of text centred on x 0; an empty text or a null text object draws nothing.
 */
#include "UpdateText.h"

#include "gui/TextGL.h"

void DrawUpdateLine(CTextGL* pText, const std::u16string& text, float scale, float y) {
    if (text.empty() || !pText)
        return;
    pText->SetText(text.c_str());
    pText->SetScale(scale, scale);
    int size[2] = {};
    pText->GetTextSize(size);
    // A width of 200 gives x -100.
    pText->SetPos(-static_cast<float>(size[0]) / 2.0f, y, 0.0f, FALSE);
    pText->Render();
}
