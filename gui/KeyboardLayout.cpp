#include "KeyboardLayout.h"

#include <cstring>

namespace {

// Letter rows from the top: row 3, 2 and 1 counted from the bottom.
const char* const kLetterRows[3] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
// First key's centre of each letter row, in key pitches from the centre.
constexpr float kRowStart[3] = {-4.5f, -4.0f, -3.0f};
// Turkish keys are narrower (pitch - 20) and shift left as the row goes on.
constexpr int kTurkishNarrowing = 20;
constexpr float kTurkishRowShift[3] = {30.0f, 20.0f, -10.0f};
// The extra keys: (letter row index, offset after the last key of that row).
constexpr int kExtraRow[CKeyboardLayout::kTurkishExtraCount] = {0, 0, 1, 1, 2, 2};
constexpr float kExtraOffset[CKeyboardLayout::kTurkishExtraCount] = {60, 120, 60, 120, 60, 120};

} // namespace

CKeyboardLayout::CKeyboardLayout(int width, int height)
    : m_nWidth(width), m_nHeight(height), m_fPitch(static_cast<float>(width / 10)), m_nWide(width / 4),
      m_nRowHeight((height - 150) / 5) {}

float CKeyboardLayout::RowY(int r) const {
    return static_cast<float>(-(m_nHeight / 2)) + m_nRowHeight / 2.0f + static_cast<float>(r * m_nRowHeight);
}

KeyPlace CKeyboardLayout::OkKey() const {
    return Wide(1.5f * m_nWide, 0);
}

KeyPlace CKeyboardLayout::TypeKey() const {
    return Wide(-1.5f * m_nWide, 0);
}

KeyPlace CKeyboardLayout::BackKey() const {
    return Wide(0.5f * m_nWide, 0);
}

KeyPlace CKeyboardLayout::SpaceKey() const {
    return Wide(-0.5f * m_nWide, 0);
}

KeyPlace CKeyboardLayout::CloseKey() const {
    float half = kCloseKeySize / 2.0f;
    return {m_nWidth / 2 - half, m_nHeight / 2 - half, kCloseKeySize, kCloseKeySize};
}

KeyPlace CKeyboardLayout::CapKey() const {
    // Fills the room left of the seven letters of the bottom letter row.
    int width = (m_nWidth - 7 * static_cast<int>(m_fPitch)) / 2;
    float x = static_cast<float>((m_nWidth - 7 * static_cast<int>(m_fPitch)) / 4 - m_nWidth / 2);
    return {x, RowY(1), width, m_nRowHeight};
}

bool CKeyboardLayout::FindLetter(char ch, int* row, int* column) {
    for (int r = 0; r < 3; ++r) {
        const char* at = ch ? std::strchr(kLetterRows[r], ch) : nullptr;
        if (at) {
            *row = r;
            *column = static_cast<int>(at - kLetterRows[r]);
            return true;
        }
    }
    return false;
}

KeyPlace CKeyboardLayout::Letter(char ch) const {
    int row = 0, column = 0;
    if (!FindLetter(ch, &row, &column))
        return {};
    return Key(kRowStart[row] * m_fPitch + column * m_fPitch, RowY(3 - row));
}

KeyPlace CKeyboardLayout::TurkishLetter(char ch) const {
    KeyPlace place = Letter(ch);
    int row = 0, column = 0;
    if (!FindLetter(ch, &row, &column))
        return place;
    place.x += kTurkishRowShift[row] - static_cast<float>(kTurkishNarrowing * column);
    place.width -= kTurkishNarrowing;
    return place;
}

KeyPlace CKeyboardLayout::TurkishExtra(int i) const {
    if (i < 0 || i >= kTurkishExtraCount)
        return {};
    const char* row = kLetterRows[kExtraRow[i]];
    KeyPlace place = TurkishLetter(row[std::strlen(row) - 1]);
    place.x += kExtraOffset[i];
    return place;
}

KeyPlace CKeyboardLayout::Digit(int digit) const {
    return Key(-4.5f * m_fPitch + digit * m_fPitch, RowY(4));
}

KeyPlace CKeyboardLayout::Symbol(int k) const {
    return Key(-4.5f * m_fPitch + (k % 10) * m_fPitch, RowY(4) - static_cast<float>((k / 10) * m_nRowHeight));
}

float CKeyboardLayout::CandidateBarY() const {
    return static_cast<float>(RowY(0) + 4.5 * m_nRowHeight);
}
