/*
 * Builds the two candidate tables as byte vectors from parsed dictionary entries. Both builders
 * filter the entries, group them in an ordered map by syllable or by the code of the head
 * character, and let Rank merge repeats within a group. Each group is then sorted by weight, cut
 * to the reader's limit and written as one line through Utf16Text. The ordered maps and the
 * tie-breaks make the output depend on the entries and codes alone.
 */
#include "PinyinTableText.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

constexpr size_t kFieldWidth = 7;

// A character or word with the weight it is ranked by; the code breaks ties the same way every build.
struct Ranked {
    long weight;
    std::u16string text;
    unsigned code;
};

// The texts within one map differ, so no two items compare equal and the result is fixed even
// though std::sort is not stable.
void SortByWeight(std::vector<Ranked>* items) {
    std::sort(items->begin(), items->end(), [](const Ranked& a, const Ranked& b) {
        if (a.weight != b.weight)
            return a.weight > b.weight;
        if (a.code != b.code)
            return a.code < b.code;
        return a.text < b.text;
    });
}

// Keeps the highest weight of a text named more than once (a word of two readings, say).
void Rank(std::map<std::u16string, Ranked>* seen, const std::u16string& text, long weight, unsigned code) {
    // try_emplace leaves an existing item alone, so a repeat can only raise its weight: 30, then
    // 80, then 50 ends as 80.
    auto [it, added] = seen->try_emplace(text, Ranked{weight, text, code});
    if (!added)
        it->second.weight = std::max(it->second.weight, weight);
}

std::vector<Ranked> Sorted(const std::map<std::u16string, Ranked>& seen) {
    std::vector<Ranked> items;
    for (const auto& [text, item] : seen)
        items.push_back(item);
    SortByWeight(&items);
    return items;
}

class Utf16Text {
public:
    // Put writes the low byte first, so the mark comes out as FF FE.
    Utf16Text() { Put(u'\uFEFF'); }
    void Put(char16_t unit) {
        m_bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        m_bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    void Put(const std::u16string& text) {
        for (char16_t unit : text)
            Put(unit);
    }
    // The field and the blanks that pad it to the column width, at least one.
    void PutField(const std::u16string& text) {
        Put(text);
        // The second test forces one blank when the text already fills the column: "BA" gets five,
        // a text of seven units gets one.
        for (size_t n = text.size(); n < kFieldWidth || n == text.size(); ++n)
            Put(u' ');
    }
    void EndLine() {
        Put(u'\r');
        Put(u'\n');
    }
    // Moves the bytes out, so it has to be the last call on the writer.
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

std::u16string Widen(const std::string& ascii, bool capitals) {
    std::u16string out;
    for (char c : ascii)
        out.push_back(static_cast<char16_t>(capitals ? c - 'a' + 'A' : c));
    return out;
}

bool AllHanzi(const std::u16string& text, const GbCodes& gb) {
    return std::all_of(text.begin(), text.end(), [&gb](char16_t ch) { return gb.IsHanzi(ch); });
}

} // namespace

std::vector<uint8_t> PinyinTableText::SyllableTable(const std::vector<DictEntry>& entries,
                                                    const GbCodes& gb) {
    std::map<std::string, std::map<std::u16string, Ranked>> bySyllable;
    for (const DictEntry& e : entries) {
        // A character listed under two syllables goes into both groups, with its own weight in
        // each.
        if (e.text.size() == 1 && e.syllables.size() == 1 && gb.IsLevel1Hanzi(e.text[0]))
            Rank(&bySyllable[e.syllables[0]], e.text, e.weight, gb.Code(e.text[0]));
    }
    Utf16Text out;
    for (const auto& [syllable, seen] : bySyllable) {
        std::u16string characters;
        for (const Ranked& r : Sorted(seen)) {
            // Each text here is one unit, so the size is the number of characters; past 255 the
            // lowest ranked are left out.
            if (characters.size() < kMaxCharacters)
                characters += r.text;
        }
        out.PutField(Widen(syllable, true));
        out.PutField(Widen(syllable, false));
        out.Put(characters);
        out.EndLine();
    }
    return out.Take();
}

std::vector<uint8_t> PinyinTableText::WordTable(const std::vector<DictEntry>& entries, const GbCodes& gb) {
    struct HeadWords {
        char16_t head = 0;
        std::map<std::u16string, Ranked> tails;
    };
    std::map<unsigned, HeadWords> byHead;
    for (const DictEntry& e : entries) {
        if (e.text.size() < 2 || e.text.size() > kMaxTail + 1 || !AllHanzi(e.text, gb))
            continue;
        // The group is created only after the filter and gets a tail at once, so no head is
        // written with an empty list.
        HeadWords& words = byHead[gb.Code(e.text[0])];
        words.head = e.text[0];
        std::u16string tail = e.text.substr(1);
        Rank(&words.tails, tail, e.weight, gb.Code(tail[0]));
    }
    Utf16Text out;
    for (const auto& [code, words] : byHead) {
        std::u16string list;
        for (const Ranked& r : Sorted(words.tails)) {
            // The comma counts too: a list of 509 units and a tail of two would make 512, over the
            // limit of 511. The list then ends, even if a shorter tail of lower rank would still
            // fit.
            size_t grown = list.size() + (list.empty() ? 0 : 1) + r.text.size();
            if (grown > kMaxTailList)
                break;
            list += (list.empty() ? u"" : u",") + r.text;
        }
        out.PutField(std::u16string(1, words.head));
        out.Put(list);
        out.EndLine();
    }
    return out.Take();
}
