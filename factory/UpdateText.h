// The update screens' texts: a UI text in the current language, and a line drawn centred.
#pragma once

#include <string>

#include "shell/ResString.h"

class CTextGL;

// Empty when the table lacks it.
inline std::u16string UpdateText(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

// Centred on the screen at height y (from the centre, upwards), in the text object's colour.
void DrawUpdateLine(CTextGL* pText, const std::u16string& text, float scale, float y);
