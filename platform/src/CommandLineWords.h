// A command line as argument words for a started program: split at blanks, a double-quoted stretch
// kept as one word (without its quotes). No shell ever sees the words, so nothing else is special.
#pragma once

#include <string>
#include <vector>

namespace velmora {

std::vector<std::string> CommandLineWords(const std::u16string& line);

} // namespace velmora
