/*
 * Formats the date and clock and looks up language names.
 */
#include "GeneralClockTexts.h"

namespace {

constexpr int kTextChars = 32;

// The position is the stored idLanguage, so inserting or reordering names would change what
// existing settings show.
const WCHAR* const kLanguageNames[] = {
    u"English", u"",          u"繁體中文", u"简体中文", u"한국어", u"Deutsch",
    u"Español", u"Português", u"Italiano", u"Français", u"日本語", u"Русский",
    u"فارسی",   u"ελληνικά",  u"Românesc", u"Polskie",  u"Dutch",  u"Türkçe",
};

} // namespace

std::u16string GeneralDateText(const SYSTEMTIME& t) {
    WCHAR text[kTextChars] = {};
    // Day and month are padded to two digits: 5 March 2024 gives "05-03-2024".
    swprintf(text, kTextChars, u"%02d-%02d-%d", t.wDay, t.wMonth, t.wYear);
    return text;
}

std::u16string GeneralClockText(const SYSTEMTIME& t, DWORD idTimeMode) {
    WCHAR text[kTextChars] = {};
    if (idTimeMode == 1) {
        // Hour 0 gives "AM 12", 12 gives "PM 12" and 13 gives "PM 1".
        const int hour = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
        swprintf(text, kTextChars, t.wHour < 12 ? u"AM %d:%02d" : u"PM %d:%02d", hour, t.wMinute);
    } else {
        swprintf(text, kTextChars, u"%d:%02d", t.wHour, t.wMinute);
    }
    return text;
}

const WCHAR* GeneralLanguageName(DWORD idLanguage) {
    // A stored index past the table shows no name.
    if (idLanguage >= sizeof(kLanguageNames) / sizeof(kLanguageNames[0]))
        return nullptr;
    return kLanguageNames[idLanguage];
}
