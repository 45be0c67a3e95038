#include "TextLayout.h"

namespace velmora {

namespace {

constexpr std::u16string_view kEllipsis = u"...";

bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Scripts written without spaces, which break between any two characters.
bool BreaksAnywhere(char16_t u) {
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFF00 && u <= 0xFFEF);
}

// A line may start at i: after spaces, or next to a character of a script without spaces.
bool MayBreakBefore(std::u16string_view p, size_t i) {
    if (i == 0 || i >= p.size() || p[i] == u' ' || IsLow(p[i]))
        return false;
    return p[i - 1] == u' ' || BreaksAnywhere(p[i]) || BreaksAnywhere(p[i - 1]);
}

std::u16string_view TrimEnd(std::u16string_view s) {
    while (!s.empty() && s.back() == u' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

std::vector<TextLine> TextLayout::Lines(std::u16string_view text, int boxWidth) {
    std::u16string stripped;
    if (!(format_ & DT_NOPREFIX)) {
        stripped = WithoutPrefixes(text);
        text = stripped;
    }
    std::vector<TextLine> lines;
    if (format_ & DT_SINGLELINE) {
        if (!text.empty())
            lines.push_back(Line(text));
    } else {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of(u"\r\n", start);
            std::u16string_view paragraph =
                text.substr(start, end == std::u16string_view::npos ? end : end - start);
            if (format_ & DT_WORDBREAK)
                Wrap(paragraph, boxWidth, &lines);
            else
                lines.push_back(Line(paragraph));
            if (end == std::u16string_view::npos)
                break;
            start = end + 1;
            if (text[end] == u'\r' && start < text.size() && text[start] == u'\n')
                ++start;
        }
    }
    if (format_ & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (TextLine& line : lines)
            if (line.width > boxWidth)
                line = Ellipsised(line, boxWidth);
    return lines;
}

std::u16string TextLayout::WithoutPrefixes(std::u16string_view text) {
    // "&x" shows x (underlined on a desktop; the unit does not underline), "&&" shows one '&'.
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        out.push_back(text[i]);
    }
    return out;
}

TextLine TextLayout::Line(std::u16string_view text) {
    return TextLine{std::u16string(text), font_.Width(text)};
}

void TextLayout::Wrap(std::u16string_view p, int boxWidth, std::vector<TextLine>* out) {
    std::vector<int> advances;
    font_.Advances(p, &advances);
    size_t start = 0;
    bool first = true;
    while (true) {
        // The spaces a line was broken at belong to neither line.
        if (!first)
            while (start < p.size() && p[start] == u' ')
                ++start;
        if (!first && start >= p.size())
            return;
        int width = 0;
        size_t i = start, lastBreak = 0;
        for (; i < p.size(); ++i) {
            if (i > start && MayBreakBefore(p, i))
                lastBreak = i;
            // Spaces may run past the edge; the first character of a line always stays on it.
            if (p[i] != u' ' && i > start && width + advances[i] > boxWidth)
                break;
            width += advances[i];
        }
        if (i >= p.size()) {
            out->push_back(Line(TrimEnd(p.substr(start))));
            return;
        }
        size_t end = lastBreak > start ? lastBreak : i;
        // A word longer than the line breaks where it overflows, never inside a surrogate pair.
        if (end > start && IsLow(p[end]))
            --end;
        if (end == start)
            end = start + (IsLow(p[start + 1]) ? 2 : 1);
        out->push_back(Line(TrimEnd(p.substr(start, end - start))));
        start = end;
        first = false;
    }
}

TextLine TextLayout::Ellipsised(const TextLine& line, int boxWidth) {
    std::u16string_view text = line.text;
    std::vector<int> advances;
    font_.Advances(text, &advances);
    int room = boxWidth - font_.Width(kEllipsis);
    int width = 0;
    size_t keep = 0, wordEnd = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        width += advances[i];
        if (width > room)
            break;
        if (i + 1 >= text.size() || !IsLow(text[i + 1]))
            keep = i + 1;
        if (i + 1 < text.size() && text[i + 1] == u' ')
            wordEnd = i + 1;
    }
    // At a word boundary when one fits; a first word wider than the box is cut where it must.
    std::u16string_view kept = text.substr(0, keep);
    if ((format_ & DT_WORD_ELLIPSIS) && wordEnd > 0)
        kept = TrimEnd(text.substr(0, wordEnd));
    std::u16string cut(kept);
    cut += kEllipsis;
    return Line(cut);
}

} // namespace velmora
