/*
 * Feeds vCard text to the decoder and compares the finished cards, the complaints about broken
 * ones and the decoded text with expected values. Decoded gathers what the decoder's two callbacks
 * deliver; Decode and Props are short ways through DecodeInBursts, which feeds the text, calls
 * Finish and hands back the result. Expected text is written as UTF-8 bytes, whatever charset the
 * card came in. Properties are pairs of id and text: 0 to 4 are the parts of N in order, 10 to 23
 * the telephone kinds.
 */
#include <gtest/gtest.h>

#include "sim/bt/VCardCorpus.h"
#include "sim/bt/VCardDecoder.h"
#include "sim/bt/VCardText.h"

using namespace velmora::sim;

namespace {

// Filled by the callbacks in order of arrival, so cards[i] is the i-th finished card; broken holds
// one reason for each card given up.
struct Decoded {
    std::vector<VCardEntry> cards;
    std::vector<std::string> broken;
};

// The burst must be above zero, or the loop would never advance. Both callbacks write into a local
// that is declared before the decoder and so outlives it.
Decoded DecodeInBursts(const std::string& text, size_t burst) {
    Decoded out;
    VCardDecoder decoder([&](const VCardEntry& e) { out.cards.push_back(e); },
                         [&](const std::string& why) { out.broken.push_back(why); });
    for (size_t at = 0; at < text.size(); at += burst)
        decoder.Feed(text.substr(at, burst));
    // A card still open when the text ends is reported as broken only if the decoder is told that
    // nothing more follows.
    decoder.Finish();
    return out;
}

// One Feed takes the whole text; the added 1 keeps the burst above zero even for an empty text.
Decoded Decode(const std::string& text) {
    return DecodeInBursts(text, text.size() + 1);
}

// For text that should hold exactly one card. With no card it returns an empty list, so the
// caller's comparison fails instead of reading past the end.
std::vector<VCardProperty> Props(const std::string& text) {
    Decoded d = Decode(text);
    EXPECT_EQ(d.cards.size(), 1u) << text;
    return d.cards.empty() ? std::vector<VCardProperty>{} : d.cards[0].properties;
}

} // namespace

// A line that starts with a blank or tab continues the one before, without that character: "Na"
// and " me" give "Name". A quoted-printable line ending in "=" also goes on, unless the next line
// is a property or END: "John=" before "TEL;CELL:555" stays "John", while "Smi=" before "th;Jo:hn"
// becomes "Smith" and "Jo:hn". Empty name parts yield no property but keep their place, so
// ";;Mid;;" gives id 2 alone.
TEST(VCardDecoder, ReadsNamePartsNumbersAndCodings) {
    struct Case {
        const char* what;
        std::string card;
        // The whole list is compared, order included, so a property that should have been skipped,
        // such as FN or EMAIL, fails the case too.
        std::vector<VCardProperty> want;
    } cases[] = {
        {"3.0 plain",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;Q;Dr.;Jr.\r\nFN:John Smith\r\nTEL;TYPE=CELL:+49 151 "
         "1\r\n"
         "END:VCARD\r\n",
         {{0, "Smith"}, {1, "John"}, {2, "Q"}, {3, "Dr."}, {4, "Jr."}, {16, "+49 151 1"}}},
        {"folded 3.0 line",
         "BEGIN:VCARD\nVERSION:3.0\nN:Long;Na\n me\nTEL:12\n\t34\nEND:VCARD\n",
         {{0, "Long"}, {1, "Name"}, {13, "1234"}}},
        {"2.1 quoted-printable with a soft break",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0;=\r\n=E4=B8="
         "89\r\n"
         "END:VCARD\r\n",
         {{0, "\xE5\xBC\xA0"}, {1, "\xE4\xB8\x89"}}},
        {"2.1 soft line break ending the name, then the number",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:Smith;John=\r\nTEL;CELL:555\r\n"
         "END:VCARD\r\n",
         {{0, "Smith"}, {1, "John"}, {16, "555"}}},
        {"2.1 soft line break before a grouped X- line and the end",
         "BEGIN:VCARD\nVERSION:2.1\nN;QUOTED-PRINTABLE:Ann=\nitem1.X-ABLABEL:x\nTEL;ENCODING=QUOTED-"
         "PRINTABLE:12=\n"
         "END:VCARD\n",
         {{0, "Ann"}, {13, "12"}}},
        {"2.1 soft line break before text that only looks like a property",
         "BEGIN:VCARD\nVERSION:2.1\nN;QUOTED-PRINTABLE:Smi=\nth;Jo:hn\nEND:VCARD\n",
         {{0, "Smith"}, {1, "Jo:hn"}}},
        {"2.1 bare QUOTED-PRINTABLE parameter",
         "BEGIN:VCARD\nVERSION:2.1\nN;QUOTED-PRINTABLE:M=C3=BCller;J=\n=C3=B6rg\nEND:VCARD\n",
         {{0, "M\xC3\xBCller"}, {1, "J\xC3\xB6rg"}}},
        {"GBK",
         "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=GBK:\xD5\xC5;\xC8\xFD\nEND:VCARD\n",
         {{0, "\xE5\xBC\xA0"}, {1, "\xE4\xB8\x89"}}},
        {"GBK quoted-printable",
         "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=GB2312;ENCODING=QUOTED-PRINTABLE:=D5=C5\nEND:VCARD\n",
         {{0, "\xE5\xBC\xA0"}}},
        {"escapes",
         "BEGIN:VCARD\nVERSION:3.0\nN:O\\;Brien;Pat\\,Jr\\\\\nEND:VCARD\n",
         {{0, "O;Brien"}, {1, "Pat,Jr\\"}}},
        {"emoji kept whole",
         "BEGIN:VCARD\nVERSION:3.0\nN:;\xF0\x9F\x98\x80\nEND:VCARD\n",
         {{1, "\xF0\x9F\x98\x80"}}},
        {"grouped, lower-case, empty parts skipped",
         "begin:vcard\nversion:3.0\nn:;;Mid;;\nitem1.tel;type=work:99\nend:vcard\n",
         {{2, "Mid"}, {11, "99"}}},
        {"photo, email and the rest skipped",
         "BEGIN:VCARD\nVERSION:2.1\nN:A\nPHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ\n SkZJRgAB\n\nEMAIL:a@b\n"
         "ORG:X\nTEL;HOME:5\nEND:VCARD\n",
         {{0, "A"}, {12, "5"}}},
        {"invalid UTF-8 made valid",
         "BEGIN:VCARD\nVERSION:3.0\nN:a\xC3\nEND:VCARD\n",
         {{0, "a\xEF\xBF\xBD"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Props(c.card), c.want) << c.what;
}

// When several types stand on one number, the device kind wins over the place, the place over
// VOICE, and VOICE over PREF, wherever they stand: home with fax gives 14, VOICE before HOME gives
// 12, pref with voice gives 13. No type counts as VOICE, and an unknown one gets 23.
TEST(VCardDecoder, TelephoneTypesMapToIdsDeviceKindsAndPlacesBeforeVoiceAndPref) {
    struct Case {
        const char* params;
        uint32_t id;
    } cases[] = {
        {"", 13},
        {";PREF", 10},
        {";TYPE=WORK", 11},
        {";HOME", 12},
        {";VOICE", 13},
        {";FAX", 14},
        {";MSG", 15},
        {";CELL", 16},
        {";PAGER", 17},
        {";BBS", 18},
        {";MODEM", 19},
        {";CAR", 20},
        {";ISDN", 21},
        {";VIDEO", 22},
        {";X-CUSTOM", 23},
        {";TYPE=CELL,VOICE", 16},
        {";VOICE;HOME", 12},
        {";PREF;WORK;VOICE", 11},
        {";TYPE=home;TYPE=fax", 14},
        {";TYPE=pref,voice", 13},
    };
    for (const auto& c : cases) {
        auto props = Props(std::string("BEGIN:VCARD\nVERSION:3.0\nTEL") + c.params + ":1\nEND:VCARD\n");
        // Stops here unless there is exactly one property, since the next line indexes the list.
        ASSERT_EQ(props.size(), 1u) << c.params;
        EXPECT_EQ(props[0].id, c.id) << c.params;
    }
}

// After a leading 0 the values run from second up to year: 20231224T183005 gives 5, 30, 18, 24,
// 12, 2023. A trailing Z is accepted without shifting the hour. Dashes and colons, month 13, a
// short form or an empty value give no time.
TEST(VCardDecoder, CallDateTimeGivesTheSevenValues) {
    struct Case {
        const char* value;
        std::optional<VCardEntry::CallTime> want;
    } cases[] = {
        {"20231224T183005", VCardEntry::CallTime{0, 5, 30, 18, 24, 12, 2023}},
        {"19991231T235959Z", VCardEntry::CallTime{0, 59, 59, 23, 31, 12, 1999}},
        {"2023-12-24T18:30:05", std::nullopt},
        {"20231324T183005", std::nullopt},
        {"231224T1830", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        Decoded d = Decode(std::string("BEGIN:VCARD\nVERSION:2.1\nN:X\nX-IRMC-CALL-DATETIME;MISSED:") +
                           c.value + "\nEND:VCARD\n");
        // A time that can't be read costs the card only its call time; the card itself still
        // arrives.
        ASSERT_EQ(d.cards.size(), 1u);
        EXPECT_EQ(d.cards[0].callTime, c.want) << c.value;
    }
}

// Each card has spots where a cut could hurt: a soft line break inside the name ("Card=" then "4"
// gives "Card4"), coded multi-byte characters and a folded photo closed by a blank line.
TEST(VCardDecoder, SplitInputGivesTheSameCards) {
    std::string listing;
    for (int i = 0; i < 5; ++i)
        listing +=
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E6=9D=8E;Card=\r\n" +
            std::to_string(i) +
            "\r\nPHOTO;ENCODING=BASE64:AAAA\r\n BBBB\r\n\r\nTEL;CELL:" + std::to_string(100 + i) +
            "\r\nEND:VCARD\r\n";
    Decoded whole = Decode(listing);
    ASSERT_EQ(whole.cards.size(), 5u);
    EXPECT_EQ(whole.cards[4].properties,
              (std::vector<VCardProperty>{{0, "\xE6\x9D\x8E"}, {1, "Card4"}, {16, "104"}}));
    // A burst of 1 parts every CR from its LF and every "=" from its hex digits; the larger ones
    // let several line ends share a feed.
    for (size_t burst : {1, 2, 3, 7, 64}) {
        Decoded split = DecodeInBursts(listing, burst);
        EXPECT_EQ(split.cards, whole.cards) << burst;
        EXPECT_TRUE(split.broken.empty());
    }
}

// A BEGIN inside an open card gives up that card and starts the next, so the good card after it
// survives. Lines outside any card, a lone END among them, are dropped without a report.
TEST(VCardDecoder, ABrokenCardIsReportedAndSkipped) {
    const std::string good = "BEGIN:VCARD\nVERSION:3.0\nN:Good\nEND:VCARD\n";
    struct Case {
        const char* what;
        // The noise case gives its length, 6, because its first byte is a NUL and a plain literal
        // would end there.
        std::string listing;
        size_t cards;
        size_t broken;
    } cases[] = {
        {"cut by the next BEGIN", "BEGIN:VCARD\nN:Cut\n" + good, 1, 1},
        {"no END at the end", good + "BEGIN:VCARD\nN:Open\n", 1, 1},
        {"END without BEGIN ignored", "END:VCARD\n" + good, 1, 0},
        {"stray lines outside a card", "garbage\n\n:\n" + good, 1, 0},
        {"binary noise", std::string("\0\xFF\xFE\r\r\n", 6) + good, 1, 0},
    };
    for (const auto& c : cases) {
        Decoded d = Decode(c.listing);
        EXPECT_EQ(d.cards.size(), c.cards) << c.what;
        EXPECT_EQ(d.broken.size(), c.broken) << c.what;
        if (!d.cards.empty()) {
            // The good card is the last one delivered in each case, whether the damage comes
            // before or after it.
            EXPECT_EQ(d.cards.back().properties, (std::vector<VCardProperty>{{0, "Good"}})) << c.what;
        }
    }
}

// The photo's line never ends while the chunks arrive, so the decoder has to drop its bytes as
// they come. The folded line after it still belongs to the photo and must vanish too, while the
// TEL after that must be read normally.
TEST(VCardDecoder, APhotoOfAnySizePassesInBoundedMemoryAndLongFieldsAreCut) {
    Decoded out;
    VCardDecoder decoder([&](const VCardEntry& e) { out.cards.push_back(e); },
                         [&](const std::string& why) { out.broken.push_back(why); });
    decoder.Feed("BEGIN:VCARD\nVERSION:3.0\nN:" + std::string(5000, 'n') + "\nPHOTO;ENCODING=b:");
    const std::string chunk(64 * 1024, 'Q');
    size_t held = 0;
    for (int i = 0; i < 80; ++i) { // 5 MB on one line
        decoder.Feed(chunk);
        // Sampled after every chunk, as the peak matters: a buffer emptied at the line's end would
        // look small afterwards.
        held = std::max(held, decoder.Held());
    }
    decoder.Feed("\n folded more\nTEL:1\nEND:VCARD\n");
    EXPECT_LE(held, 2 * VCardDecoder::kMaxLine);
    ASSERT_EQ(out.cards.size(), 1u);
    ASSERT_EQ(out.cards[0].properties.size(), 2u);
    EXPECT_EQ(out.cards[0].properties[0].text, std::string(VCardBuilder::kMaxText, 'n'));
    EXPECT_EQ(out.cards[0].properties[1], (VCardProperty{13, "1"}));
    // Only the photo's line was cut (the name's 5000 bytes fit a line).
    EXPECT_EQ(decoder.CutLines().lines, 1u);
    EXPECT_EQ(decoder.CutLines().names, std::set<std::string>{"PHOTO"});
}

// The character takes 3 bytes after the "a", so a limit of 3 falls inside it and cuts back to "a",
// while 4 keeps it. Invalid input gets one replacement character per byte here: three for the
// surrogate, two for the overlong form. Hex digits may be lower case, and an unfinished "=4" stays
// as text.
TEST(VCardText, CutsAndValidatesWithoutSplittingSequences) {
    EXPECT_EQ(VCardText::CutUtf8("a\xE5\xBC\xA0", 3), "a");
    EXPECT_EQ(VCardText::CutUtf8("a\xE5\xBC\xA0", 4), "a\xE5\xBC\xA0");
    EXPECT_EQ(VCardText::ValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // a surrogate
    EXPECT_EQ(VCardText::ValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                 // overlong
    EXPECT_EQ(VCardText::DecodeQuotedPrintable("=41=c3=A9=4"), "A\xC3\xA9=4");
}

// The generator must give the same text for the same arguments, or a failure seen here could not
// be repeated.
TEST(VCardCorpus, TheGeneratedPhonebookDecodesWholeAndTheSameEveryTime) {
    const std::string book = VCardCorpus().Phonebook(5000);
    EXPECT_EQ(book, VCardCorpus().Phonebook(5000));
    Decoded d = DecodeInBursts(book, 4093);
    ASSERT_EQ(d.cards.size(), 5000u);
    EXPECT_TRUE(d.broken.empty());
    size_t nameless = 0, numberless = 0;
    for (const auto& card : d.cards) {
        bool name = false, number = false;
        for (const auto& p : card.properties) {
            // Ids up to 4 are name parts and those from 10 up are numbers; one of either is enough
            // for the card to count as having it.
            name |= p.id <= 4;
            number |= p.id >= 10;
        }
        nameless += !name;
        numberless += !number;
    }
    // Cards lacking a name or a number must occur in the book and still be delivered, so both
    // counts have to be above zero.
    EXPECT_GT(nameless, 0u);
    EXPECT_GT(numberless, 0u);
    Decoded history = Decode(VCardCorpus().CallHistory(2, 100));
    ASSERT_EQ(history.cards.size(), 100u);
    // The first call falls on midnight of 1 March 2024, a fixed date that keeps the history
    // repeatable.
    EXPECT_EQ(history.cards[0].callTime, (VCardEntry::CallTime{0, 0, 0, 0, 1, 3, 2024}));
}
