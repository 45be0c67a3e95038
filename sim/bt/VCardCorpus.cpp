/*
 * Writes vCards whose variety comes from a seeded number sequence. Phonebook joins the cards that
 * Card builds, and each choice there takes the next number, so the same seed and calls give the
 * same text, while one draw added or moved changes what follows it. CallHistory draws nothing and
 * depends on its arguments alone.
 */
#include "sim/bt/VCardCorpus.h"

#include <cstdio>

namespace velmora::sim {

namespace {

const char* const kFamily[] = {"Smith",   "M\xC3\xBCller",   "\xE7\x8E\x8B", "\xE6\x9D\x8E",
                               "O'Brien", "Garc\xC3\xAD\x61"}; // \x61: "a", kept out of the escape before it
const char* const kGiven[] = {
    "John", "Ann", "\xE5\xB0\x8F\xE6\x98\x8E", "J\xC3\xB6rg", "\xF0\x9F\x98\x80 Joy", "Zo\xC3\xAB"};
// GBK bytes of a few Chinese names: zhang san, li si, wang wu.
const char* const kGbk[] = {"\xD5\xC5;\xC8\xFD", "\xC0\xEE;\xCB\xC4", "\xCD\xF5;\xCE\xE5"};
// Card draws with % 16, so the count there must follow this table. X-OTHER matches no row of
// VCardBuilder's, and the last two entries name two types each.
const char* const kTypes[] = {"CELL", "HOME",  "WORK", "VOICE", "PREF",  "FAX",     "PAGER",      "CAR",
                              "ISDN", "VIDEO", "MSG",  "BBS",   "MODEM", "X-OTHER", "CELL,VOICE", "HOME,FAX"};

} // namespace

// The low bits of such a generator repeat after short periods, so the lowest eight are dropped:
// from state 1 the new state is 1103527590 and the result 4310654.
uint32_t VCardCorpus::Next() {
    m_state = m_state * 1103515245u + 12345u;
    return m_state >> 8;
}

std::string VCardCorpus::Number(int i) {
    char text[32];
    std::snprintf(text, sizeof text, "+49 151 %05d", i);
    return text;
}

// Counts bytes, not characters, so a fold can fall inside a UTF-8 character and the reader must
// join lines before decoding. A line of 130 bytes becomes pieces of 60, 60 and 10.
std::string VCardCorpus::Fold(const std::string& line) {
    std::string out;
    for (size_t at = 0; at < line.size(); at += 60)
        out += (at ? "\r\n " : "") + line.substr(at, 60);
    return out + "\r\n";
}

// Blanks are escaped as well, and "ü" becomes =C3=BC. A piece moves to the next line whole, so an
// escape is never split by a soft break.
std::string VCardCorpus::QuotedPrintable(const std::string& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    size_t lineLength = 0;
    for (unsigned char c : bytes) {
        std::string piece = (c >= 0x21 && c <= 0x7E && c != '=') ? std::string(1, static_cast<char>(c))
                                                                 : std::string{'=', hex[c >> 4], hex[c & 15]};
        if (lineLength + piece.size() > 70) {
            out += "=\r\n"; // a soft line break
            lineLength = 0;
        }
        out += piece;
        lineLength += piece.size();
    }
    return out;
}

std::string VCardCorpus::Photo() {
    static const char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // From 100 to 20099 characters.
    const size_t size = 100 + Next() % 20000;
    std::string data;
    for (size_t i = 0; i < size; ++i)
        data += b64[Next() % 64];
    return Fold("PHOTO;ENCODING=b;TYPE=JPEG:" + data);
}

std::string VCardCorpus::Card(int i) {
    // Kinds 0 to 3 vary the name and kind 4 leaves out the numbers. The rest get a plain folded
    // name, as does kind 2 on a 3.0 card.
    const uint32_t kind = Next() % 10;
    const bool v21 = Next() % 2 == 0;
    std::string card = std::string("BEGIN:VCARD\r\nVERSION:") + (v21 ? "2.1" : "3.0") + "\r\n";
    const std::string family = kFamily[Next() % 6], given = kGiven[Next() % 6];
    if (kind == 0) {
        // no name at all
    } else if (kind == 1) {
        card += std::string("N;CHARSET=GBK:") + kGbk[Next() % 3] + "\r\n";
    } else if (kind == 2 && v21) {
        card += "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + QuotedPrintable(family + ";" + given) + "\r\n";
    } else if (kind == 3) {
        card += Fold("N:" + std::string(200, 'L') + ";" + given); // over-long
    } else {
        card += Fold("N:" + family + ";" + given + ";;;");
    }
    card += "FN:" + given + " " + family + "\r\n";
    if (kind != 4) {
        // One to three TEL lines, all with the same number; only the drawn types can differ.
        const int numbers = 1 + static_cast<int>(Next() % 3);
        for (int n = 0; n < numbers; ++n)
            card += std::string(v21 ? "TEL;" : "TEL;TYPE=") + kTypes[Next() % 16] + ":" + Number(i) + "\r\n";
    }
    if (Next() % 4 == 0)
        card += Photo();
    if (Next() % 3 == 0)
        card += "EMAIL;TYPE=INTERNET:card" + std::to_string(i) +
                "@example.com\r\nNOTE:" + std::string(300, 'n') + "\r\n";
    return card + "END:VCARD\r\n";
}

std::string VCardCorpus::Phonebook(int cards) {
    std::string out;
    for (int i = 0; i < cards; ++i)
        out += Card(i);
    return out;
}

std::string VCardCorpus::CallHistory(int list, int entries) {
    std::string out;
    // Entry 5 of list 1 gets 20240206T053505: month 1 + 1, day 1 + 5, hour 5, minute 35, second 65
    // % 60. Stopping at day 28 keeps February valid.
    for (int i = 0; i < entries; ++i) {
        char when[32];
        // Days apart per list, minutes apart per entry, so the merged log has one order.
        std::snprintf(when, sizeof when, "2024%02d%02dT%02d%02d%02d", 1 + list, 1 + i % 28, i % 24,
                      (i * 7) % 60, (i * 13) % 60);
        out += "BEGIN:VCARD\r\nVERSION:2.1\r\n";
        // Entries 0, 5, 10 and so on carry a number but no name.
        if (i % 5 != 0)
            out += "N:" + std::string(kFamily[i % 6]) + ";" + kGiven[i % 6] + "\r\n";
        // The step of 1000 keeps the lists' numbers apart for up to 1000 entries each.
        out += "TEL:" + Number(list * 1000 + i) + "\r\nX-IRMC-CALL-DATETIME:" + when + "\r\nEND:VCARD\r\n";
    }
    return out;
}

} // namespace velmora::sim
