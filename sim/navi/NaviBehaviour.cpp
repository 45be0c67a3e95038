/*
 * Reads settings text line by line into a NaviBehaviour and derives the settings file's path from
 * the program's. Settings that the text doesn't name keep the values they had, and a later line
 * for the same key overrides an earlier one. Parsing stops at the first bad line.
 */
#include "NaviBehaviour.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace velmora::sim {
namespace {

// Signs are refused up front because strtol would take them. errno catches numbers beyond long,
// and INT_MAX those that fit long but not int.
bool Number(const std::string& word, int* value) {
    if (word.empty() || word[0] == '-' || word[0] == '+')
        return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end || v > INT_MAX)
        return false;
    *value = static_cast<int>(v);
    return true;
}

} // namespace

bool NaviBehaviour::Parse(const std::string& text, NaviBehaviour* behaviour, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
        std::istringstream words(line);
        std::string key, value, extra;
        if (!(words >> key) || key[0] == '#')
            continue;
        // A missing value or a third word makes the line bad, whatever its key.
        bool ok = static_cast<bool>(words >> value) && !(words >> extra);
        if (ok && key == "window") {
            ok = value == "yes" || value == "no";
            behaviour->window = value == "yes";
        } else if (ok && key == "window-delay-ms") {
            ok = Number(value, &behaviour->windowDelayMs);
        } else if (ok && key == "end-after-s") {
            ok = Number(value, &behaviour->endAfterS);
        } else {
            ok = false;
        }
        if (!ok) {
            *error = "line " + std::to_string(n) + ": " + line;
            return false;
        }
    }
    return true;
}

std::string NaviBehaviour::FileFor(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    // A dot counts only after the last slash: "/a/Navi.exe" loses ".exe", while "/a.b/Navi" stays
    // whole.
    size_t dot = hostPath.rfind('.');
    std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                           ? hostPath.substr(0, dot)
                           : hostPath;
    return stem + ".behaviour";
}

} // namespace velmora::sim
