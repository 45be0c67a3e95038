// The words of one line of the simulator's line protocols (the control channel, and the lines between
// the host stack and the phones). Words are separated by spaces or tabs. A word that is empty or holds
// a space, a tab, a quote, a backslash or a line break travels in double quotes, where \" \\ \n \r
// and \t stand for themselves; a word without a leading quote is taken as it stands (backslashes
// included, as in "\ResidentFlash\..." paths).
#pragma once

#include <string>
#include <vector>

namespace velmora::sim {

class CommandWords {
public:
    // False, with the reason, for an unclosed quote, an unknown escape or text right after a
    // closing quote.
    static bool Split(const std::string& line, std::vector<std::string>* words, std::string* error);
    // The word as a line carries it: quoted only when it has to be.
    static std::string Quote(const std::string& word);
    static std::string Join(const std::vector<std::string>& words);
};

} // namespace velmora::sim
