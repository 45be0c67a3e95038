/*
 * Parses one key line by walking a cursor over it: marker, key, equals sign, then the value.
 * ReadValue collects the words and ends quietly at the first character it cannot use, keeping what
 * it has.
 */
#include "PsrLine.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

class Cursor {
public:
    Cursor(const char* text, size_t size) : m_text(text), m_size(size) {}
    bool AtEnd() const { return m_pos >= m_size; }
    // Does no bounds check, so AtEnd must be false before each call.
    char Peek() const { return m_text[m_pos]; }
    void Step() { ++m_pos; }
    void SkipSpace() {
        while (!AtEnd() && IsSpace(Peek()))
            Step();
    }

private:
    const char* m_text;
    size_t m_size;
    size_t m_pos = 0;
};

void ReadValue(Cursor& c, std::vector<uint16_t>* words) {
    for (;;) {
        c.SkipSpace();
        if (c.AtEnd())
            return;
        if (c.Peek() == '"') {
            // Everything after the quote becomes words, a closing quote included. Characters are
            // sign-extended: 'A' gives 0x0041, byte 0xE4 gives 0xFFE4.
            for (c.Step(); !c.AtEnd(); c.Step())
                words->push_back(
                    static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c.Peek()))));
            return;
        }
        if (HexDigit(c.Peek()) < 0)
            return;
        uint16_t w = 0;
        // A word keeps its last four digits, so "12345" gives 0x2345.
        for (; !c.AtEnd() && HexDigit(c.Peek()) >= 0; c.Step())
            w = static_cast<uint16_t>(w * 16 + HexDigit(c.Peek()));
        words->push_back(w);
    }
}

} // namespace

bool ParsePsrLine(const char* line, size_t size, PsrKey* out) {
    Cursor c(line, size);
    c.SkipSpace();
    if (c.AtEnd() || (c.Peek() != '&' && c.Peek() != '?'))
        return false;
    c.Step();
    uint32_t key = 0;
    bool nonZero = false;
    for (; !c.AtEnd() && HexDigit(c.Peek()) >= 0; c.Step()) {
        key = key * 16 + static_cast<uint32_t>(HexDigit(c.Peek()));
        nonZero = nonZero || HexDigit(c.Peek()) != 0;
    }
    if (!nonZero)
        return false;
    c.SkipSpace();
    if (c.AtEnd() || c.Peek() != '=')
        return false;
    c.Step();
    // The output is untouched until the line has proved to be a key line. For "&01f6 = 3 2a" it
    // receives key 0x01F6 and words 0x0003, 0x002A.
    out->key = static_cast<uint16_t>(key);
    out->words.clear();
    ReadValue(c, &out->words);
    return true;
}
