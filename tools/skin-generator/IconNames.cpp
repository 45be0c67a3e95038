/*
 * Collects name and code point pairs from a stylesheet, line by line; a line that is not exactly
 * one such pair is skipped without an error, and a name met again takes its later code point.
 */
#include "IconNames.h"

#include <cctype>

namespace {

// "NAME": HEX with nothing but blanks and a comma around it.
bool ReadPair(const std::string& line, std::string* name, uint32_t* codePoint) {
    // With no quote in the line, open + 1 wraps round to 0 and the second search finds nothing
    // either; the test below then rejects the line.
    const size_t open = line.find('"'), close = line.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos || close == open + 1)
        return false;
    if (line.find_first_not_of(" \t") != open)
        return false;
    for (size_t i = open + 1; i < close; ++i) {
        const char c = line[i];
        if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) &&
            c != '-')
            return false;
    }
    size_t at = line.find_first_not_of(" \t", close + 1);
    if (at == std::string::npos || line[at] != ':')
        return false;
    at = line.find_first_not_of(" \t", at + 1);
    const size_t end = line.find_first_not_of("0123456789abcdefABCDEF", at);
    const size_t digits = (end == std::string::npos ? line.size() : end) - at;
    // A missing value is caught here, before at is used to cut the text. At most six digits keep
    // the number well inside 32 bits: f015 has four and gives 0xF015.
    if (at == std::string::npos || digits < 4 || digits > 6)
        return false;
    if (end != std::string::npos && line.find_first_not_of(" \t,\r", end) != std::string::npos)
        return false;
    *name = line.substr(open + 1, close - open - 1);
    *codePoint = static_cast<uint32_t>(std::stoul(line.substr(at, digits), nullptr, 16));
    return true;
}

} // namespace

std::map<std::string, uint32_t> ReadIconNames(std::istream& scss) {
    std::map<std::string, uint32_t> names;
    std::string name;
    uint32_t codePoint = 0;
    for (std::string line; std::getline(scss, line);)
        if (ReadPair(line, &name, &codePoint))
            names[name] = codePoint;
    return names;
}
