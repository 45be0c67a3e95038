// The case folding of names as a table: every code point whose folded form is another one, with it.
// A name's code point folds to the capital of its class under simple case folding (CaseFolding.txt
// status C and S, no Turkic rules), reached through its simple upper case, so that dotless i matches
// I as its upper case says; the capital keeps listings in the order the old upper-casing gave.
#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

class CaseFoldSource {
public:
    using Mapping = std::map<char32_t, char32_t>;

    // Status C and S lines of CaseFolding.txt.
    static Mapping SimpleFolding(std::istream& caseFolding);
    // Field 12 (simple uppercase) of UnicodeData.txt.
    static Mapping SimpleUppercase(std::istream& unicodeData);
    // "15.0.0" from the "# CaseFolding-15.0.0.txt" first line as 150000; 0 when absent.
    static int Version(const std::string& firstLine);

    // Pairs (code point, folded form) where they differ, in code point order.
    static std::vector<std::pair<char32_t, char32_t>> Table(const Mapping& folding, const Mapping& upper);
    // A source defining kCaseFoldPairs, kCaseFoldPairCount and kCaseFoldVersion.
    static std::string Source(const std::vector<std::pair<char32_t, char32_t>>& table, int version);
};
