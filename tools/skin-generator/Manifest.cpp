/*
 * Turns the text of a picture list into PictureLine records, stopping at the first bad line with
 * its number and reason. Good lines are appended as they are read, so those before the bad one
 * remain in the vector after a failure.
 */
#include "Manifest.h"

#include <set>
#include <sstream>

namespace {

bool ParseColour(const std::string& text, Colour* colour) {
    if (text.size() != 7 && text.size() != 9)
        return false;
    if (text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return false;
    // Each channel is two hexadecimal digits scaled to 0..1: in #80FF00 channel(1) reads "80", 128
    // / 255 or about 0.5. Seven characters carry no alpha and count as opaque.
    auto channel = [&](size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0f; };
    *colour = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
    return true;
}

bool ParseLine(const std::string& text, PictureLine* line, std::string* why) {
    std::istringstream words(text);
    if (!(words >> line->id >> line->shape >> line->width >> line->height)) {
        *why = "expected ID SHAPE WIDTH HEIGHT COLOUR... [KEY=VALUE...]";
        return false;
    }
    if (line->id < 0 || line->width <= 0 || line->height <= 0 || line->width > 2048 || line->height > 2048) {
        *why = "id or size out of range";
        return false;
    }
    for (std::string word; words >> word;) {
        const size_t equals = word.find('=');
        // A word that starts with the equals sign has no key and is tried as a colour instead. A
        // key given twice keeps its last value.
        if (equals != std::string::npos && equals > 0) {
            line->options[word.substr(0, equals)] = word.substr(equals + 1);
            continue;
        }
        if (!line->options.empty()) {
            *why = "colours come before the options: " + word;
            return false;
        }
        Colour c;
        if (!ParseColour(word, &c)) {
            *why = "not a colour: " + word;
            return false;
        }
        line->colours.push_back(c);
    }
    return true;
}

} // namespace

bool ReadManifest(std::istream& in, std::vector<PictureLine>* lines, std::string* why) {
    std::set<int> ids;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        size_t start = text.find_first_not_of(" \t\r");
        if (start == std::string::npos || text[start] == '#')
            continue;
        PictureLine line;
        std::string reason;
        // The id is recorded only once the line has parsed, so an empty reason can only mean that
        // insert found the id already there.
        if (!ParseLine(text, &line, &reason) || !ids.insert(line.id).second) {
            *why = "line " + std::to_string(number) + ": " + (reason.empty() ? "id used twice" : reason);
            return false;
        }
        lines->push_back(std::move(line));
    }
    return true;
}
