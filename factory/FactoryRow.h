// One row (or cell) of the factory menu: a button with a caption and a state text below it, and an
// off-mark and an on-mark drawn at one place left of its centre, one of them shown.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"

class CPanelGL;
class CSettingsRows;

class CFactoryRow {
public:
    static constexpr int kOffMark = 821;
    static constexpr int kOnMark = 822;
    static constexpr int kCellWidth = 170;
    static constexpr int kFullWidth = 530;
    static constexpr int kHeight = 64;

    // x is the cell centre's offset from the page centre (design pixels), fromTop its distance below the
    // page's top edge; idControl 0 takes no touches.
    void Build(const CSettingsRows& rows, CPanelGL* pPage, int idControl, const WCHAR* pCaption,
               const WCHAR* pState, float x, float fromTop, int width, BOOL bMarks = TRUE);
    void SetState(const WCHAR* pText) { m_button.SetSubCaption(pText); }
    const WCHAR* GetState() const { return m_button.GetSubCaption(); }
    // Shows the on-mark (TRUE) or the off-mark.
    void Mark(BOOL bOn);
    BOOL IsMarkedOn() const { return m_on.IsVisible(); }
    void SetVisible(BOOL bVisible);
    void Render(float alpha);

    CButtonGL& Button() { return m_button; }
    const CButtonGL& Button() const { return m_button; }

private:
    CButtonGL m_button;
    CImageGL m_off, m_on;
    BOOL m_bMarks = FALSE;
};
