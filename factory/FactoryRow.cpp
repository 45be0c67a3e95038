/*
 * Lays out one row of a factory page: a button with two captions and, if wanted, a pair of on and
 * off marks. Build comes first and places everything in scaled page coordinates; Mark then swaps
 * the marks, and Render draws the row at the page's alpha.
 */
#include "FactoryRow.h"

#include "home/PanelFade.h"
#include "settings/SettingsRows.h"

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kMarkLeft = 62.0f;

} // namespace

void CFactoryRow::Build(const CSettingsRows& rows, CPanelGL* pPage, int idControl, const WCHAR* pCaption,
                        const WCHAR* pState, float x, float fromTop, int width, BOOL bMarks) {
    m_button.Initialize(idControl, pPage, rows.Texture(606), nullptr, rows.Texture(607));
    m_button.SetTextObject(pPage->GetTextObject());
    m_button.SetCaption(pCaption);
    m_button.SetCaptionSize(16, 16);
    m_button.SetCaptionColor(kWhite, kWhite);
    m_button.SetSubCaption(pState ? pState : u"");
    m_button.SetSubCaptionSize(14);
    // Fit runs before the alignment because both captions add its result to their left offset.
    const int shift = CSettingsRows::Fit(&m_button, rows.ScaleX(width), rows.ScaleY(kHeight));
    m_button.SetCaptionAlign(2, 60 + shift, 12);
    m_button.SetSubCaptionAlign(2, 60 + shift, -14);
    const float centreX = rows.X(static_cast<float>(rows.PageWidth()) / 2.0f + x);
    m_button.SetPos(centreX, rows.Y(fromTop), 0.0f, FALSE);
    // A control number of 0 makes a row that only displays text and cannot be pressed.
    if (idControl != 0)
        m_button.SetNotify(CPanelFade::ToPanel, pPage);
    else
        m_button.SetEnable(FALSE);
    m_bMarks = bMarks;
    if (!bMarks)
        return;
    // On a full-width row the marks ignore x. Otherwise they sit 62 units left of the button's
    // centre, scaled: if ScaleX(100) is 150, that is 93.
    const float markX = width == kFullWidth
                            ? rows.X(static_cast<float>(rows.PageWidth()) / 2.0f - 242.0f)
                            : centreX - kMarkLeft * static_cast<float>(rows.ScaleX(100)) / 100.0f;
    for (CImageGL* mark : {&m_off, &m_on}) {
        mark->Initialize(0, pPage, rows.Texture(mark == &m_off ? kOffMark : kOnMark));
        mark->SetPos(markX, rows.Y(fromTop), 0.0f, FALSE);
    }
    Mark(FALSE);
}

// Shows exactly one of the two marks.
void CFactoryRow::Mark(BOOL bOn) {
    m_on.SetVisible(bOn, FALSE);
    m_off.SetVisible(!bOn, FALSE);
}

void CFactoryRow::SetVisible(BOOL bVisible) {
    m_button.SetVisible(bVisible, FALSE);
}

void CFactoryRow::Render(float alpha) {
    // A hidden button hides its marks too, though their own visibility is left unchanged.
    if (!m_button.IsVisible())
        return;
    m_button.SetAlpha(alpha, FALSE);
    m_button.Render();
    if (!m_bMarks)
        return;
    for (CImageGL* mark : {&m_off, &m_on}) {
        if (!mark->IsVisible())
            continue;
        mark->SetAlpha(alpha, FALSE);
        mark->Render();
    }
}
