// A month calendar for setting the date: weekday names, a grid of day buttons from the column of the
// month's first weekday, and a year and a month button between a previous and a next arrow. The
// arrows step whichever of year and month is selected; a tapped day becomes the shown day.
#pragma once

#include "ButtonGL.h"
#include "CalendarDate.h"
#include "ControlGL.h"
#include "ImageGL.h"

// The record CCalendarGL::Initialize reads.
struct CalendarStyle {
    int iWidth;
    int iHeight;
    int idButtonTexture;
    int idButtonPressedTexture;
    int idNextTexture;
    int idPreviousTexture;
    float fCaptionColor[4];
    float fPressedCaptionColor[4];
};

class CCalendarGL : public CControlGL {
public:
    static constexpr int kDayButtons = 31;
    // Height of the row of year, month and arrow buttons.
    static constexpr int kButtonRowHeight = 80;

    CCalendarGL();
    ~CCalendarGL() override;

    void SetPos(float x, float y, float z, BOOL bAnimated) override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }
    void SetTextObject(CTextGL* pText) override;

    using CControlGL::Initialize;
    BOOL Initialize(int id, CControlGL* pParent, const CalendarStyle* pStyle, CTexManagerGL* pTexManager,
                    CTextGL* pText);
    // Shows the date; a day beyond the month shows the month's last day.
    void SetDate(const SYSTEMTIME& date);
    void ShowToday();
    // Writes the shown year, month and day to the local time; the time of day stays.
    void ApplyDate();

    static int DayOfWeek(int year, int month, int day) { return CCalendarDate::DayOfWeek(year, month, day); }
    static int DaysInMonth(int year, int month) { return CCalendarDate::DaysInMonth(year, month); }

    const SYSTEMTIME& GetShownDate() const { return m_stShown; }
    int GetFirstColumn() const { return m_iFirstColumn; }
    void SetMonthAndYearExchange(BOOL b) { m_bMonthAndYearExchange = b; }
    CButtonGL& GetDayButton(int i) { return m_btnDay[i]; }
    CButtonGL& GetNextButton() { return m_btnNext; }
    CButtonGL& GetPreviousButton() { return m_btnPrevious; }
    CButtonGL& GetYearButton() { return m_btnYear; }
    CButtonGL& GetMonthButton() { return m_btnMonth; }
    // Weekday name i (0 Sunday) in a UI language.
    static const WCHAR* WeekdayName(DWORD idLanguage, int i);

private:
    int CellWidth() const { return m_iWidth / 7; }
    int CellHeight() const { return (m_iHeight - kButtonRowHeight) / 7; }
    DWORD Language() const;
    // First column, the days the month has and the selected day button.
    void ShowMonth();
    void RenderWeekdays();
    void RenderDays();

    SYSTEMTIME m_stShown = {};
    SYSTEMTIME m_stGiven = {};
    CButtonGL m_btnDay[kDayButtons];
    int m_iFirstColumn = 0;
    float m_fTextColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    CImageGL m_imgNext;
    CImageGL m_imgPrevious;
    CButtonGL m_btnNext;
    CButtonGL m_btnPrevious;
    CButtonGL m_btnYear;
    CButtonGL m_btnMonth;
    BOOL m_bMonthAndYearExchange = FALSE;
};
