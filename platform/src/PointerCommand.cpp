/*
 * Turns one line of text into a checked pointer command. Parse splits the line into words, reads
 * the action and the two coordinates from them, then tests the point against the screen. The
 * result is built in a local copy, so on failure *command keeps its old value and only *error is
 * written.
 */
#include "PointerCommand.h"

#include <charconv>
#include <vector>

namespace velmora {
namespace {

// The views point into line's own characters, so they hold only while that text lives.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be a number that fits an int: "12px" stops at the 'p' and fails.
bool Number(std::string_view word, int* out) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), *out);
    return ec == std::errc() && end == word.data() + word.size();
}

bool Action(std::string_view word, PointerAction* action) {
    if (word == "down")
        *action = PointerAction::Down;
    else if (word == "move")
        *action = PointerAction::Move;
    else if (word == "up")
        *action = PointerAction::Up;
    else
        return false;
    return true;
}

} // namespace

bool PointerCommand::Parse(std::string_view line, int screenWidth, int screenHeight, PointerCommand* command,
                           std::string* error) {
    std::vector<std::string_view> words = Words(line);
    if (words.empty()) {
        *error = "empty command";
        return false;
    }
    if (words[0] != "pointer" && words[0] != "touch") {
        *error = "unknown command " + std::string(words[0]);
        return false;
    }
    PointerCommand parsed;
    parsed.touch = words[0] == "touch";
    // The count is tested first, so words[1] to words[3] exist when they are read.
    if (words.size() != 4 || !Action(words[1], &parsed.action) || !Number(words[2], &parsed.x) ||
        !Number(words[3], &parsed.y)) {
        *error = "usage: " + std::string(words[0]) + " down|move|up X Y";
        return false;
    }
    // With a width of 800, x may be 0 to 799.
    if (parsed.x < 0 || parsed.y < 0 || parsed.x >= screenWidth || parsed.y >= screenHeight) {
        *error = "point off the screen";
        return false;
    }
    *command = parsed;
    return true;
}

} // namespace velmora
