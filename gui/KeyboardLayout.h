// Where the keyboard's keys sit: centres relative to the keyboard's centre (x right, y up) and sizes,
// for a keyboard of W x H pixels. Ten key pitches span the width; five rows share the height left
// under the edit lines.
#pragma once

struct KeyPlace {
    float x = 0.0f;
    float y = 0.0f;
    int width = 0;
    int height = 0;
};

class CKeyboardLayout {
public:
    static constexpr int kCloseKeySize = 80;
    static constexpr int kTurkishExtraCount = 6;

    CKeyboardLayout(int width, int height);

    float Pitch() const { return m_fPitch; }
    int RowHeight() const { return m_nRowHeight; }
    // Row r counted from the bottom.
    float RowY(int r) const;

    KeyPlace OkKey() const;
    KeyPlace CloseKey() const;
    KeyPlace TypeKey() const;
    KeyPlace BackKey() const;
    KeyPlace CapKey() const;
    KeyPlace SpaceKey() const;
    // 'A' ... 'Z' on the English rows; anything else gives an empty place.
    KeyPlace Letter(char ch) const;
    KeyPlace TurkishLetter(char ch) const;
    // The six extra Turkish keys, i = 0 ... 5: after P twice, after L twice, after M twice.
    KeyPlace TurkishExtra(int i) const;
    KeyPlace Digit(int digit) const;
    // The k-th printable ASCII symbol in code order, ten to a row from the digit row down.
    KeyPlace Symbol(int k) const;
    float CandidateBarY() const;
    // The 26 letters row by row from the top, left to right.
    static const char* LetterOrder() { return "QWERTYUIOPASDFGHJKLZXCVBNM"; }

private:
    // Row and column of a letter ('A' ... 'Z'); false for anything else.
    static bool FindLetter(char ch, int* row, int* column);
    KeyPlace Key(float x, float y) const { return {x, y, static_cast<int>(m_fPitch), m_nRowHeight}; }
    KeyPlace Wide(float x, int row) const { return {x, RowY(row), m_nWide, m_nRowHeight}; }

    int m_nWidth;
    int m_nHeight;
    float m_fPitch;
    int m_nWide;
    int m_nRowHeight;
};
