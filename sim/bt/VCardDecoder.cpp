/*
 * Turns a byte stream, split anywhere, into cards: Feed gathers physical lines, OnPhysicalLine
 * joins continued ones into a logical line, and OnLogicalLine opens, fills and closes the card in
 * m_builder. A logical line is held back until the next physical line shows whether it goes on,
 * END:VCARD excepted. Call Finish after the last byte to flush what is held and report a card
 * still open.
 */
#include "sim/bt/VCardDecoder.h"

#include <strings.h>

#include "sim/bt/VCardLine.h"

namespace velmora::sim {

namespace {

// Ignores letter case and trailing blanks, so "end:vcard " counts as END:VCARD.
bool Is(const std::string& line, const char* word) {
    std::string_view text = line;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text.size() == std::char_traits<char>::length(word) &&
           strncasecmp(text.data(), word, text.size()) == 0;
}

} // namespace

void VCardDecoder::Feed(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            OnPhysicalLine();
            m_physical.clear();
            m_physicalCut = false;
        } else if (m_physical.size() < kMaxLine) {
            m_physical += c;
        } else {
            // The excess is dropped to bound memory, and reading resumes normally after the next
            // newline.
            m_physicalCut = true;
        }
    }
}

void VCardDecoder::Finish() {
    // The last line may come without its newline.
    if (!m_physical.empty()) {
        OnPhysicalLine();
        m_physical.clear();
        m_physicalCut = false;
    }
    if (m_haveLogical)
        EndLogicalLine();
    if (m_inCard) {
        m_inCard = false;
        m_builder.Clear();
        m_broken("card without END:VCARD");
    }
}

void VCardDecoder::Append(std::string* to, std::string_view text) {
    const size_t room = to->size() < kMaxLine ? kMaxLine - to->size() : 0;
    to->append(text.substr(0, room));
    m_logicalCut = m_logicalCut || m_physicalCut || text.size() > room;
}

// A cut line is counted but still passed on in its shortened form; at most four property names are
// remembered.
void VCardDecoder::EndLogicalLine() {
    m_haveLogical = false;
    if (m_logicalCut) {
        ++m_cut.lines;
        VCardLine parsed;
        if (m_cut.names.size() < 4 && parsed.Parse(m_logical))
            m_cut.names.insert(parsed.Name());
    }
    m_logicalCut = false;
    OnLogicalLine(m_logical);
    m_logical.clear();
}

bool VCardDecoder::IsQuotedPrintableLine(const std::string& line) {
    VCardLine parsed;
    return parsed.Parse(line) && parsed.IsQuotedPrintable();
}

void VCardDecoder::OnPhysicalLine() {
    if (!m_physical.empty() && m_physical.back() == '\r')
        m_physical.pop_back();
    // Only the first blank marks the fold; further ones belong to the value.
    if (m_haveLogical && !m_physical.empty() && (m_physical[0] == ' ' || m_physical[0] == '\t')) {
        Append(&m_logical, std::string_view(m_physical).substr(1));
        return;
    }
    // The encoding is checked because base64 data may also end in "=", and that padding must not
    // pull in the next line.
    if (m_haveLogical && !m_logical.empty() && m_logical.back() == '=' && IsQuotedPrintableLine(m_logical)) {
        m_logical.pop_back(); // a soft line break
        // Some encoders end a value with one: then the next property starts here.
        if (!VCardLine::StartsProperty(m_physical)) {
            Append(&m_logical, m_physical);
            return;
        }
    }
    if (m_haveLogical)
        EndLogicalLine();
    m_logical = m_physical;
    m_logicalCut = m_physicalCut;
    m_haveLogical = true;
    // END closes the card now rather than with the next line, so a listing's last card needs no Finish.
    if (Is(m_logical, "END:VCARD"))
        EndLogicalLine();
}

void VCardDecoder::OnLogicalLine(const std::string& line) {
    if (Is(line, "BEGIN:VCARD")) {
        if (m_inCard)
            m_broken("card cut short by the next BEGIN:VCARD");
        m_builder.Clear();
        m_inCard = true;
        return;
    }
    if (!m_inCard)
        return;
    if (Is(line, "END:VCARD")) {
        m_inCard = false;
        // The entry is cleared right after this call, so a receiver that wants it later must copy
        // it.
        m_cards(m_builder.Entry());
        m_builder.Clear();
        return;
    }
    // A line that does not parse is skipped and the card goes on.
    VCardLine parsed;
    if (parsed.Parse(line))
        m_builder.Add(parsed);
}

} // namespace velmora::sim
