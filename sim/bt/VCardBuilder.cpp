/*
 * Gathers one card's lines into m_entry, which VCardDecoder reads at the card's end and then
 * clears. Add chooses by property name: name parts and numbers pass through Keep, which limits
 * their count and length, while the call time is a single field that the last valid line sets.
 */
#include "sim/bt/VCardBuilder.h"

#include <algorithm>

#include "sim/bt/VCardText.h"

namespace velmora::sim {

namespace {

struct TypeId {
    const char* type;
    uint32_t id;
};

// Kinds of device first, then where the number rings, then the plain VOICE and PREF marks.
const TypeId kTypeOrder[] = {
    {"FAX", VCardEntry::kTelFax},   {"PAGER", VCardEntry::kTelPager}, {"MODEM", VCardEntry::kTelModem},
    {"BBS", VCardEntry::kTelBbs},   {"MSG", VCardEntry::kTelMsg},     {"VIDEO", VCardEntry::kTelVideo},
    {"ISDN", VCardEntry::kTelIsdn}, {"CAR", VCardEntry::kTelCar},     {"CELL", VCardEntry::kTelCell},
    {"HOME", VCardEntry::kTelHome}, {"WORK", VCardEntry::kTelWork},   {"VOICE", VCardEntry::kTelVoice},
    {"PREF", VCardEntry::kTelPref},
};

std::string Trim(std::string text) {
    const char* space = " \t\r\n";
    size_t begin = text.find_first_not_of(space);
    if (begin == std::string::npos)
        return "";
    return text.substr(begin, text.find_last_not_of(space) - begin + 1);
}

// The caller must make sure that at + n lies within the text; on failure *value may hold the
// digits read so far.
bool Digits(const std::string& text, size_t at, size_t n, int32_t* value) {
    *value = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

// The order of kTypeOrder decides, not that of the card: HOME with FAX gives kTelFax, and CELL
// with VOICE gives kTelCell. Types that match no row give kTelOther.
uint32_t VCardBuilder::TelephoneId(const VCardLine& line) {
    std::vector<std::string> types = line.Types();
    if (types.empty())
        return VCardEntry::kTelVoice; // a vCard's numbers are voice numbers unless said otherwise
    for (const auto& t : kTypeOrder)
        if (std::find(types.begin(), types.end(), t.type) != types.end())
            return t.id;
    return VCardEntry::kTelOther;
}

bool VCardBuilder::ParseCallTime(const std::string& raw, VCardEntry::CallTime* time) {
    std::string text = Trim(raw);
    // The "Z" is only dropped: the time is not shifted to another zone.
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z'))
        text.pop_back();
    // The exact length makes every fixed position below valid.
    if (text.size() != 15 || (text[8] != 'T' && text[8] != 't'))
        return false;
    int32_t year, month, day, hour, minute, second;
    if (!Digits(text, 0, 4, &year) || !Digits(text, 4, 2, &month) || !Digits(text, 6, 2, &day) ||
        !Digits(text, 9, 2, &hour) || !Digits(text, 11, 2, &minute) || !Digits(text, 13, 2, &second))
        return false;
    // Second 60 allows for a leap second; the day is not checked against its month, so 31 February
    // passes.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;
    *time = {0, second, minute, hour, day, month, year};
    return true;
}

void VCardBuilder::Add(const VCardLine& line) {
    const std::string& name = line.Name();
    if (name == "N") {
        // Splitting comes before unescaping, so an escaped semicolon stays inside its part. A
        // part's position is its property id, and an empty part is skipped without moving the
        // later ones: "Smith;;Lee" keeps ids 0 and 2.
        std::vector<std::string> parts = VCardText::SplitUnescaped(line.DecodedValue(), ';');
        for (size_t i = 0; i < parts.size() && i <= VCardEntry::kSuffix; ++i) {
            std::string part = Trim(VCardText::Unescape(parts[i]));
            if (!part.empty())
                Keep(static_cast<uint32_t>(i), std::move(part));
        }
    } else if (name == "TEL") {
        std::string number = Trim(VCardText::Unescape(line.DecodedValue()));
        if (!number.empty())
            Keep(TelephoneId(line), std::move(number));
    } else if (name == "X-IRMC-CALL-DATETIME") {
        VCardEntry::CallTime time;
        if (ParseCallTime(line.DecodedValue(), &time))
            m_entry.callTime = time;
    }
}

// Once the card is full, further properties are dropped silently and the earlier ones stay.
void VCardBuilder::Keep(uint32_t id, std::string text) {
    if (m_entry.properties.size() >= kMaxProperties)
        return;
    m_entry.properties.push_back({id, VCardText::CutUtf8(std::move(text), kMaxText)});
}

} // namespace velmora::sim
