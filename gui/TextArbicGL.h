// Turns right-to-left runs of a string into the visual order GDI draws left to right, with each Arabic
// letter replaced by its joined presentation form, so Persian captions come out readable.
#pragma once

#include "windows.h"

class CTextArbicGL {
public:
    // Reverses and shapes every right-to-left run of the terminated text in place.
    void ReorderRightToLeft(WCHAR* pText);
    // Reverses count characters in place.
    void ReverseRun(WCHAR* pStart, int count);
    // Replaces each Arabic letter of an already reversed run by its contextual form.
    void ShapeRun(WCHAR* pStart, int count);
    // The contextual form of the letter at pPos, reading its neighbours from the unshaped run; outside
    // ShapeRun there is no run and the letter comes back as it is.
    WCHAR TransformChar(const WCHAR* pPos) const;
    BOOL JoinsPrevious(const WCHAR* pPos) const;
    BOOL JoinsNext(const WCHAR* pPos) const;

    static bool IsRightToLeft(WCHAR c) { return c >= 0x05A1 && c <= 0x076F; }
    // A letter that takes a contextual form (U+0621 to U+06FE without marks, digits and signs).
    static bool IsArabicLetter(WCHAR c);
    // Vowel signs and other marks sit on the letter before them and do not break its joining.
    static bool IsMark(WCHAR c);
    // Arabic-Indic and Persian digits, with the Arabic decimal and thousands separators.
    static bool IsDigit(WCHAR c) { return (c >= 0x0660 && c <= 0x066C) || (c >= 0x06F0 && c <= 0x06F9); }

private:
    void CloseRun(WCHAR* pStart, int count);
    // Undoes the reversal where it must not apply: numbers read left to right, marks follow their letter.
    static void RestoreNumbersAndMarks(WCHAR* pStart, int count);
    // The neighbours in reading order, stepping over marks: the following one within the run (or
    // null), the preceding one possibly past the run's end, where nothing joins.
    const WCHAR* FollowingInReading(const WCHAR* pPos) const;
    static const WCHAR* PrecedingInReading(const WCHAR* pPos);

    const WCHAR* m_pRunStart = nullptr;
};
