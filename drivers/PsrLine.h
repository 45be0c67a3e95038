// One line of the chip's configuration-key file "PSConfig.psr": optional white space, '&' or '?', the
// key in hex, '=', then hex words separated by white space or a '"' after which every character of the
// line (its line end included) is one word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PsrKey {
    uint16_t key = 0;
    std::vector<uint16_t> words;
};

// True with the key and its value (possibly empty) for a key line; false for any other line
// (comments, empty lines, a key of 0, no '=').
bool ParsePsrLine(const char* line, size_t size, PsrKey* out);
