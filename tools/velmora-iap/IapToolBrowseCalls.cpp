/*
 * Matches a line's words with the client's browse calls and makes the call on the given client.
 * Calls without arguments match on name and word count together, so with extra words they fall
 * through to false. BrowserSelect and BrowserGetRecords match on the name alone and answer wrong
 * arguments with their usage.
 */
#include "IapToolBrowseCalls.h"

namespace {

// The whole word must be a number that fits 32 bits: "12x" fails on used, 0x100000000 on the
// range. The minus sign needs its own test because stoull accepts it and wraps the value.
bool Number(const std::string& word, DWORD* value) {
    try {
        size_t used = 0;
        const unsigned long long v = std::stoull(word, &used, 0);
        *value = static_cast<DWORD>(v);
        return used == word.size() && word[0] != '-' && v <= 0xFFFFFFFFull;
    } catch (...) {
        return false;
    }
}

} // namespace

bool IapToolBrowseCalls::Run(CIapClient& client, const std::vector<std::string>& words, std::string* message,
                             bool* ok) {
    // The caller must pass at least one word.
    const std::string& call = words[0];
    const size_t args = words.size() - 1;
    DWORD a = 0, b = 0;
    *ok = true;
    if (call == "BrowserStart" && args == 0) {
        client.BrowserStart();
    } else if (call == "BrowserBack" && args == 0) {
        client.BrowserBack();
    } else if (call == "BrowserGoRoot" && args == 0) {
        client.BrowserGoRoot();
    } else if (call == "BrowserIsLeaf" && args == 0) {
        *message = "BrowserIsLeaf " + std::to_string(client.BrowserIsLeaf());
    } else if (call == "BrowserIsTrack" && args == 0) {
        *message = "BrowserIsTrack " + std::to_string(client.BrowserIsTrack());
    } else if (call == "BrowserGetHierarchy" && args == 0) {
        *message = "BrowserGetHierarchy " + std::to_string(client.BrowserGetHierarchy());
    } else if (call == "BrowserSelect") {
        *ok = (args == 1 || args == 2) && Number(words[1], &a) && (args == 1 || Number(words[2], &b));
        // With one argument b keeps its 0, so "BrowserSelect 3" calls BrowserSelect(3, 0).
        if (*ok)
            client.BrowserSelect(a, b);
        else
            *message = "usage: BrowserSelect INDEX [SECOND]";
    } else if (call == "BrowserGetRecords") {
        *ok = args == 2 && Number(words[1], &a) && Number(words[2], &b);
        if (*ok)
            client.BrowserGetRecords(a, b);
        else
            *message = "usage: BrowserGetRecords FIRST COUNT";
    } else {
        return false;
    }
    return true;
}
