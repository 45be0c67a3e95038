/*
 * Turns one text line into at most one callback: the line is cut into words, the first is the
 * verb, and the rest must fit that verb's argument shape. Verbs with a shape of their own are
 * tested first, and those that take one number share a table of member pointers. Arguments are
 * parsed before the callback runs, so a malformed line has no partial effect.
 */
#include "sim/aa/AaCallbackLine.h"

#include <charconv>
#include <vector>

namespace velmora::sim {

namespace {

// Only the space separates words. Leading, trailing and repeated spaces yield no empty words, so
// "connect  1" still gives two.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos)
            end = line.size();
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// from_chars refuses a leading space or plus sign and reports overflow. The ptr test refuses
// trailing text such as "3x".
bool Number(const std::string& word, int* value) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, *value);
    return ec == std::errc() && ptr == end;
}

// The words after the verb as numbers, exactly count of them.
bool Numbers(const std::vector<std::string>& words, size_t count, int* values) {
    // The verb is counted too: "video-focus 1 0" has three words for a count of 2.
    if (words.size() != count + 1)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!Number(words[i + 1], &values[i]))
            return false;
    return true;
}

} // namespace

bool AaCallbackLine::Dispatch(const std::string& line, IAndroidAutoAPICallback& callback) {
    const std::vector<std::string> words = Split(line);
    if (words.empty())
        return false;
    const std::string& verb = words[0];
    // Four is the longest argument list, that of "microphone". A failed attempt may leave values
    // here, but a later success overwrites those it uses.
    int v[4] = {};
    if (verb == "pairing" && words.size() == 2) {
        callback.onPairingRequest(words[1].c_str());
        return true;
    }
    if (verb == "video-start" && words.size() == 1) {
        callback.vedioPlaybackStartCallback();
        return true;
    }
    if (verb == "video-stop" && words.size() == 1) {
        callback.vedioPlaybackStopCallback();
        return true;
    }
    if (verb == "video-focus" && Numbers(words, 2, v)) {
        callback.videoFocusCallback(v[0], v[1]);
        return true;
    }
    if (verb == "microphone" && Numbers(words, 4, v)) {
        callback.microphoneRequestCallback(v[0] != 0, v[1] != 0, v[2] != 0, v[3]);
        return true;
    }
    // The remaining verbs all take one number, so it is parsed before the verb is looked up.
    if (!Numbers(words, 1, v))
        return false;
    using One = void (IAndroidAutoAPICallback::*)(int);
    static const struct {
        const char* verb;
        One call;
    } kOnes[] = {
        {"connect", &IAndroidAutoAPICallback::connectCallback},
        {"audio-focus", &IAndroidAutoAPICallback::audioFocusRequestCallback},
        {"navi-focus", &IAndroidAutoAPICallback::naviFocusCallback},
        {"voice-session", &IAndroidAutoAPICallback::voiceSessionNotificationCallback},
        {"playback-start", &IAndroidAutoAPICallback::audioPlaybackStartCallback},
        {"playback-stop", &IAndroidAutoAPICallback::audioPlaybackStopCallback},
        {"error", &IAndroidAutoAPICallback::unrecoverableErrorCallback},
    };
    for (const auto& one : kOnes) {
        if (verb == one.verb) {
            (callback.*one.call)(v[0]);
            return true;
        }
    }
    return false;
}

} // namespace velmora::sim
