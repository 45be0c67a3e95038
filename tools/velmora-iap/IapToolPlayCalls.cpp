// velmora-iap's player calls: the client's play forwarders, one a line, numbers in decimal or 0x hex.
#include <functional>
#include <map>

#include "IapToolSession.h"

namespace {

// The first word is the call's name, hence count + 1. Numbers are appended in order, so after a
// false the list may hold those that came before the bad word.
bool Numbers(const std::vector<std::string>& words, size_t count, std::vector<DWORD>* values) {
    if (words.size() != count + 1)
        return false;
    for (size_t i = 1; i < words.size(); ++i) {
        try {
            size_t used = 0;
            // Base 0 reads "31" and "0x1F" alike. used tells where parsing stopped: for "12x" it
            // is 2 of 3 characters, so the word is refused.
            const unsigned long v = std::stoul(words[i], &used, 0);
            if (used != words[i].size())
                return false;
            values->push_back(static_cast<DWORD>(v));
        } catch (...) {
            return false;
        }
    }
    return true;
}

} // namespace

// False means that no call was made, either because the name is unknown or because its numbers
// don't fit; the two aren't told apart. Only GetPlayState writes to message, the other calls leave
// it as it was.
bool IapToolSession::RunPlayCall(const std::vector<std::string>& words, std::string* message) {
    using Call = std::function<void(const std::vector<DWORD>&)>;
    CIapClient& c = m_client;
    // Built anew for each line because the lambdas refer to this call's message and client. The
    // number in each entry is its argument count, which Numbers enforces before the lambda runs;
    // an entry that reads v[1] must therefore ask for 2.
    const std::map<std::string, std::pair<size_t, Call>> calls = {
        {"PlayerStart", {0, [&](auto&) { c.PlayerStart(); }}},
        {"PlaySelection", {2, [&](auto& v) { c.PlaySelection(v[0], v[1]); }}},
        {"Play", {0, [&](auto&) { c.Play(); }}},
        {"Pause", {0, [&](auto&) { c.Pause(); }}},
        {"NextTrack", {0, [&](auto&) { c.NextTrack(); }}},
        {"PreviousTrack", {0, [&](auto&) { c.PreviousTrack(); }}},
        {"StartFastForward", {0, [&](auto&) { c.StartFastForward(); }}},
        {"StartRewind", {0, [&](auto&) { c.StartRewind(); }}},
        {"EndFastForwardRewind", {0, [&](auto&) { c.EndFastForwardRewind(); }}},
        {"GetPlayState", {0, [&](auto&) { *message = "GetPlayState " + std::to_string(c.GetPlayState()); }}},
        {"GetCurrentTrackIndex", {0, [&](auto&) { c.GetCurrentTrackIndex(); }}},
        {"SetShuffle", {1, [&](auto& v) { c.SetShuffle(static_cast<BYTE>(v[0])); }}},
        {"SetRepeat", {1, [&](auto& v) { c.SetRepeat(static_cast<BYTE>(v[0])); }}},
        {"RequestTitle", {1, [&](auto& v) { c.RequestTitle(v[0]); }}},
        {"RequestArtist", {1, [&](auto& v) { c.RequestArtist(v[0]); }}},
        {"RequestAlbum", {1, [&](auto& v) { c.RequestAlbum(v[0]); }}},
        {"RequestArtwork", {1, [&](auto& v) { c.RequestArtwork(v[0]); }}},
        {"RequestLyrics", {1, [&](auto& v) { c.RequestLyrics(v[0]); }}},
        {"GetPlayStatus", {0, [&](auto&) { c.GetPlayStatus(); }}},
        {"GetNumPlayingTracks", {0, [&](auto&) { c.GetNumPlayingTracks(); }}},
    };
    // An empty line looks up the empty name, which the table doesn't have.
    const auto call = calls.find(words.empty() ? std::string() : words[0]);
    std::vector<DWORD> values;
    // The end test must come first, since the second half reads through the iterator.
    if (call == calls.end() || !Numbers(words, call->second.first, &values))
        return false;
    call->second.second(values);
    return true;
}
