/*
 * Turns command words into a message number with its two parameters, and reads the program's start
 * arguments. Both go through one strict number parser, so a malformed number is refused instead of
 * being cut short or wrapped.
 */
#include "EasyConnectedClientCodec.h"

#include <cerrno>
#include <cstdlib>

namespace velmora::sim {
namespace {

struct Named {
    const char* word;
    uint32_t type;
};

const Named kNames[] = {{"plugin", 1},      {"plugout", 2},          {"start", 3}, {"exit", 4},
                        {"interactive", 5}, {"interactive-exit", 6}, {"min", 8}};

bool Number(const std::string& word, uint32_t* value) {
    // strtoull itself would skip leading spaces and accept a sign, turning "-1" into a huge value.
    if (word.empty() || word[0] == '-' || word[0] == '+' || word[0] == ' ')
        return false;
    char* end = nullptr;
    errno = 0;
    // Base 0 takes the prefix into account: "1033" and "0x409" give the same value, while "010"
    // gives 8.
    unsigned long long v = std::strtoull(word.c_str(), &end, 0);
    if (*end || errno == ERANGE || v > 0xFFFFFFFFull)
        return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

} // namespace

// Check the result before using the notice: "type 5 x" fails on its last word but leaves type 5
// behind.
bool EasyConnectedClientCodec::Notice(const std::vector<std::string>& words, EasyConnectedNotice* notice,
                                      std::string* error) {
    *notice = {};
    notice->message = kNotify;
    if (words.size() == 1) {
        if (words[0] == "quit") {
            notice->message = kQuit;
            return true;
        }
        for (const Named& n : kNames)
            if (words[0] == n.word) {
                notice->type = n.type;
                return true;
            }
    } else if (words.size() == 2 && words[0] == "focus" && Number(words[1], &notice->value)) {
        notice->type = 9;
        return true;
    } else if ((words.size() == 2 || words.size() == 3) && words[0] == "type" &&
               Number(words[1], &notice->type) && (words.size() == 2 || Number(words[2], &notice->value))) {
        return true;
    }
    *error = "a notice is plugin|plugout|start|exit|interactive|interactive-exit|min|focus N|quit|type N "
             "[VALUE]";
    return false;
}

uint32_t EasyConnectedClientCodec::Language(const std::vector<std::string>& arguments) {
    uint32_t language = 0;
    // Stops one short of the end, so a trailing "-lan" is never read past. A "-lan" followed by a
    // bad number is passed over and the search goes on.
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "-lan" && Number(arguments[i + 1], &language))
            return language;
    return 0;
}

bool EasyConnectedClientCodec::Hidden(const std::vector<std::string>& arguments) {
    for (const std::string& a : arguments)
        if (a == "-h")
            return true;
    return false;
}

} // namespace velmora::sim
