/*
 * Draws a month as a weekday row, a grid of day buttons and a row of year, month and arrow
 * buttons, and turns touches into changes of m_stShown. SetDate and a finished touch both end in
 * ShowMonth, which finds the first column and shows and selects the day buttons; Render then
 * places and draws them from that state. The year and month buttons also act as a mode switch:
 * whichever has status 2 is what the arrows step. Initialize has to come first, because the cell
 * sizes derive from the size it sets. The system clock is left alone until ApplyDate.
 */
#include "CalendarGL.h"

#include "base/AppConfig.h"
#include "TexManagerGL.h"
#include "TextGL.h"

namespace {

// Sunday first, one fixed slot of 8 characters a name.
const WCHAR kWeekdays[5][7][8] = {
    {u"SUN", u"MON", u"TUE", u"WED", u"THU", u"FRI", u"SAT"},
    {u"DOM", u"LUN", u"MAR", u"MIE", u"JUE", u"VIE", u"SAB"},
    {u"PAZ", u"PZT", u"SAL", u"\u00C7AR", u"PER", u"CUM", u"CMT"},
    {u"\u0412\u0441", u"\u041F\u043D", u"\u0412\u0442", u"\u0421\u0440", u"\u0427\u0442", u"\u041F\u0442",
     u"\u0421\u0431"},
    {u"\u65E5", u"\u4E00", u"\u4E8C", u"\u4E09", u"\u56DB", u"\u4E94", u"\u516D"},
};

// Gives the constructor a valid month and day, which a zeroed SYSTEMTIME lacks; Initialize
// replaces it with the local date.
SYSTEMTIME DefaultDate() {
    SYSTEMTIME st = {};
    st.wYear = 2010;
    st.wMonth = 10;
    st.wDay = 1;
    return st;
}

} // namespace

CCalendarGL::CCalendarGL() : m_stShown(DefaultDate()), m_stGiven(DefaultDate()) {}

CCalendarGL::~CCalendarGL() = default;

// An id without a case falls to row 0, the English names, and ids 2 and 3 share the last row. The
// index i is not checked and must be 0 to 6.
const WCHAR* CCalendarGL::WeekdayName(DWORD idLanguage, int i) {
    int table = 0;
    switch (idLanguage) {
    case 6:
        table = 1;
        break;
    case 17:
        table = 2;
        break;
    case 11:
        table = 3;
        break;
    case 2:
    case 3:
        table = 4;
        break;
    default:
        break;
    }
    return kWeekdays[table][i];
}

BOOL CCalendarGL::Initialize(int id, CControlGL* pParent, const CalendarStyle* pStyle,
                             CTexManagerGL* pTexManager, CTextGL* pText) {
    m_idControl = id;
    AttachToParent(this, pParent);
    // Without a style the id and the parent are already set, but the buttons stay uninitialized
    // and the default date remains.
    if (!pStyle)
        return FALSE;
    // Has to precede CellWidth and CellHeight, which divide the size set here.
    SetSizeWH(pStyle->iWidth, pStyle->iHeight, FALSE);
    m_pTexManager = pTexManager;
    m_pText = pText;
    for (int i = 0; i < 4; ++i)
        m_fTextColor[i] = pStyle->fCaptionColor[i];
    CTextureGL* pUp = CTexManagerGL::TextureOf(pTexManager, pStyle->idButtonTexture);
    CTextureGL* pDown = CTexManagerGL::TextureOf(pTexManager, pStyle->idButtonPressedTexture);
    // Seven columns across; down, one weekday row and six rows of days share what the 80 px button
    // row leaves. A size of 700 by 640 gives cells of 100 by 80.
    const int a = CellWidth(), c = CellHeight();

    for (int i = 0; i < kDayButtons; ++i) {
        CButtonGL& day = m_btnDay[i];
        day.Initialize(0, this, pUp, nullptr, pDown, nullptr, nullptr, nullptr, nullptr, nullptr);
        day.SetSizeWH(a, c, FALSE);
        WCHAR caption[8];
        // Button i stands for day i + 1 for good; a change of month moves and hides buttons but
        // leaves their captions alone.
        wsprintf(caption, u"%d", i + 1);
        day.SetCaption(caption, FALSE, nullptr);
        day.ShowCaption(TRUE);
        day.SetCaptionAlign(5, 0, 0);
        day.SetCaptionColor(pStyle->fCaptionColor, pStyle->fPressedCaptionColor);
        day.SetCaptionSize(24, 0);
    }

    m_imgNext.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, pStyle->idNextTexture), nullptr,
                         FALSE);
    m_imgPrevious.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, pStyle->idPreviousTexture),
                             nullptr, FALSE);
    // The two arrays run in parallel, so each arrow gets the icon of the same index.
    CButtonGL* arrows[2] = {&m_btnNext, &m_btnPrevious};
    CImageGL* icons[2] = {&m_imgNext, &m_imgPrevious};
    for (int i = 0; i < 2; ++i) {
        arrows[i]->Initialize(0, this, pUp, nullptr, pDown, nullptr, nullptr, nullptr, nullptr, nullptr);
        arrows[i]->SetSizeWH(m_iWidth / 4, kButtonRowHeight, FALSE);
        // Without the bounce a release is finished inside OnTouchUp, so quick taps on an arrow do
        // not wait for an animation.
        arrows[i]->SetBounceEffect(FALSE);
        arrows[i]->SetIcon(icons[i], nullptr, 0.0f, 0.0f);
    }
    for (CButtonGL* field : {&m_btnYear, &m_btnMonth}) {
        field->Initialize(0, this, pUp, nullptr, pDown, nullptr, nullptr, nullptr, nullptr, nullptr);
        field->SetSizeWH(m_iWidth / 4, kButtonRowHeight, FALSE);
        // The arrows step the month until the year is chosen.
        if (field == &m_btnMonth)
            field->SetStatus(2, FALSE);
        field->SetCaptionAlign(5, 0, 0);
        field->SetCaptionColor(pStyle->fCaptionColor, pStyle->fPressedCaptionColor);
        field->SetCaptionSize(32, 0);
    }

    SYSTEMTIME now;
    GetLocalTime(&now);
    SetDate(now);
    SetTextObject(pText);
    return TRUE;
}

void CCalendarGL::SetTextObject(CTextGL* pText) {
    CControlGL::SetTextObject(pText);
    m_btnYear.SetTextObject(pText);
    m_btnMonth.SetTextObject(pText);
    for (CButtonGL& day : m_btnDay)
        day.SetTextObject(pText);
}

void CCalendarGL::SetDate(const SYSTEMTIME& date) {
    // m_stGiven keeps the date as passed; the clamp below touches the shown copy alone, so 31
    // April is shown as 30 April.
    m_stShown = m_stGiven = date;
    CCalendarDate::ClampDay(&m_stShown);
    ShowMonth();
}

void CCalendarGL::ShowToday() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetDate(now);
}

// Starts from the current time so that the hours, minutes and seconds written back are fresh. The
// weekday in the record may no longer fit the date, but SetLocalTime ignores that field.
void CCalendarGL::ApplyDate() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    now.wYear = m_stShown.wYear;
    now.wMonth = m_stShown.wMonth;
    now.wDay = m_stShown.wDay;
    SetLocalTime(&now);
}

// Has to follow every change of m_stShown, or the grid would keep the old month's columns, length
// and selection.
void CCalendarGL::ShowMonth() {
    m_iFirstColumn = DayOfWeek(m_stShown.wYear, m_stShown.wMonth, 1);
    const int days = DaysInMonth(m_stShown.wYear, m_stShown.wMonth);
    for (int i = 0; i < kDayButtons; ++i) {
        // Hiding also blocks touches, since HitTest refuses a hidden button: in a 30-day month day
        // 31 cannot be picked.
        m_btnDay[i].SetVisible(i < days, FALSE);
        m_btnDay[i].SetStatus(m_stShown.wDay == i + 1 ? 2 : 0, FALSE);
    }
}

void CCalendarGL::SetPos(float x, float y, float z, BOOL bAnimated) {
    CObjectGL::SetPos(x, y, z, bAnimated);
    // Four buttons, each a quarter wide, sit side by side around the middle. At width 700 a
    // quarter is 175, so the centers are at -262.5, -87.5, 87.5 and 262.5.
    const float quarter = static_cast<float>(m_iWidth / 4);
    // The row of buttons takes the 80 px below the weekday row and the six rows of days.
    const float row = static_cast<float>(GetScreenH() / 2 - 7 * CellHeight() - kButtonRowHeight / 2);
    m_btnNext.SetPos(1.5f * quarter, row, 0.0f, FALSE);
    m_btnPrevious.SetPos(1.5f * -quarter, row, 0.0f, FALSE);
    // The month takes the mirrored place, so the exchange flag swaps the two; a change of the flag
    // shows at the next SetPos.
    const float yearX = m_bMonthAndYearExchange ? 0.5f * quarter : 0.5f * -quarter;
    m_btnYear.SetPos(yearX, row, 0.0f, FALSE);
    m_btnMonth.SetPos(-yearX, row, 0.0f, FALSE);
    NKDbgPrintfW(u"APP:MSG:[%s] m_bMonthAndYearExchange=%d\r\n", u"CCalendarGL::SetPos",
                 m_bMonthAndYearExchange);
}

// Without a texture manager or a configuration the result is 0, for which WeekdayName gives the
// English names.
DWORD CCalendarGL::Language() const {
    CAppConfig* pConfig = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return pConfig ? pConfig->GetData().idLanguage : 0;
}

// BeginRender and EndRender run as a pair even when nothing is drawn. Without a text object the
// day buttons are still drawn, but not the weekday and button rows.
void CCalendarGL::Render() {
    BeginRender();
    if (m_bDrawEnable && m_bVisible) {
        if (m_pText) {
            WCHAR caption[16];
            // The captions are rebuilt from m_stShown at each drawing, so the touch code need not
            // update them.
            wsprintf(caption, u"%d", m_stShown.wYear);
            m_btnYear.SetCaption(caption, FALSE, nullptr);
            wsprintf(caption, u"%02d", m_stShown.wMonth);
            m_btnMonth.SetCaption(caption, FALSE, nullptr);
            for (CButtonGL* button : {&m_btnYear, &m_btnMonth, &m_btnNext, &m_btnPrevious}) {
                button->SetAlpha(m_fAlpha, FALSE);
                button->Render();
            }
            RenderWeekdays();
        }
        RenderDays();
    }
    EndRender();
}

void CCalendarGL::RenderWeekdays() {
    const int a = CellWidth(), c = CellHeight();
    const DWORD idLanguage = Language();
    for (int i = 0; i < 7; ++i) {
        // Initialize hands this same text object to the buttons, so text, scale, color, position
        // and alpha are set anew for each name.
        m_pText->SetText(WeekdayName(idLanguage, i));
        m_pText->SetScale(0.625f, 0.625f);
        int size[2];
        m_pText->GetTextSize(size);
        m_pText->SetColor(m_fTextColor, FALSE);
        // Half the text width is taken off to center the name in its column; column 3 is the
        // middle one, at x = 0.
        m_pText->SetPos(static_cast<float>(i * a - size[0] / 2 - 3 * a),
                        static_cast<float>(GetScreenH() / 2 - c / 2 + 10), 0.0f, FALSE);
        m_pText->SetAlpha(m_fAlpha, FALSE);
        m_pText->Render();
    }
}

void CCalendarGL::RenderDays() {
    const int a = CellWidth(), c = CellHeight();
    for (int i = 0; i < kDayButtons; ++i) {
        // Counts cells from the top left of the grid. If the 1st falls in column 5, day 1 has k =
        // 5 and day 3 has k = 7, the start of the second row. The largest k is 30 + 6 = 36, so six
        // rows are enough.
        const int k = i + m_iFirstColumn;
        CButtonGL& day = m_btnDay[i];
        day.SetAlpha(m_fAlpha, FALSE);
        day.SetPos(static_cast<float>(a * (k % 7) - 3 * a),
                   static_cast<float>(GetScreenH() / 2 - 3 * c / 2 - c * (k / 7)), 0.0f, FALSE);
        if (day.IsVisible())
            day.Render();
    }
}

BOOL CCalendarGL::OnTouchDown(const TouchPoint* pt) {
    if (!pt)
        return FALSE;
    // Kept for OnTouchUp, which checks that a day was also the place where the touch began.
    m_ptTouchDown = *pt;
    for (CButtonGL* button : {&m_btnNext, &m_btnPrevious, &m_btnYear, &m_btnMonth})
        button->OnTouchDown(pt);
    BOOL result = FALSE;
    for (CButtonGL& day : m_btnDay)
        result = day.OnTouchDown(pt);
    return result;
}

BOOL CCalendarGL::OnTouchUp(const TouchPoint* pt) {
    if (!pt)
        return FALSE;
    // The buttons get their release before any status is read or set: SetStatus(0) is ignored
    // while a button is still touched, and a pressed but selected button regains its status 2
    // here.
    for (CButtonGL* button : {&m_btnNext, &m_btnPrevious, &m_btnYear, &m_btnMonth})
        button->OnTouchUp(pt);
    for (int i = 0; i < kDayButtons; ++i) {
        m_btnDay[i].OnTouchUp(pt);
        // A day counts only where the touch went down and came up on it.
        if (m_btnDay[i].HitTest(pt) && m_btnDay[i].HitTest(&m_ptTouchDown)) {
            m_stShown.wDay = static_cast<WORD>(i + 1);
            break;
        }
    }
    const BOOL yearSelected = m_btnYear.GetStatus() == 2;
    const BOOL monthSelected = m_btnMonth.GetStatus() == 2;
    if (m_btnNext.HitTest(pt)) {
        if (yearSelected)
            CCalendarDate::NextYear(&m_stShown);
        else if (monthSelected)
            CCalendarDate::NextMonth(&m_stShown);
    } else if (m_btnPrevious.HitTest(pt)) {
        if (yearSelected)
            CCalendarDate::PreviousYear(&m_stShown);
        else if (monthSelected)
            CCalendarDate::PreviousMonth(&m_stShown);
    } else if (m_btnYear.HitTest(pt)) {
        // Setting one to 2 and the other to 0 keeps a single mode for the arrows.
        m_btnYear.SetStatus(2, FALSE);
        m_btnMonth.SetStatus(0, FALSE);
    } else if (m_btnMonth.HitTest(pt)) {
        m_btnMonth.SetStatus(2, FALSE);
        m_btnYear.SetStatus(0, FALSE);
    }
    // Run even when just the day changed, to move the selection to the new day button.
    ShowMonth();
    return TRUE;
}
