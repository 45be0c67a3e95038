/*
 * Turns key=value words into the RDS fields of a station and back into text. Apply splits a word
 * at its first '=', checks the value with the small parsers below and stores it in the matching
 * field; fields the word does not name keep what they had. Describe writes the same keys out again
 * once a good word has switched RDS on.
 */
#include "sim/mcu/AirRds.h"

#include <cstdlib>
#include <sstream>

namespace velmora::sim {
namespace {

// At most nine characters keep decimal input within a 32-bit long. The end check refuses trailing
// text as in "12x", and the sign check refuses "-0", which would otherwise pass as 0.
bool Number(const std::string& text, long max, long* value, int base = 10) {
    if (text.empty() || text.size() > 9)
        return false;
    char* end = nullptr;
    *value = std::strtol(text.c_str(), &end, base);
    return *end == 0 && *value >= 0 && *value <= max && text[0] != '-' && text[0] != '+';
}

bool Flag(const std::string& text, bool* value) {
    if (text != "0" && text != "1")
        return false;
    *value = text == "1";
    return true;
}

// An empty list is valid and clears the frequencies. 95300 passes, 95350 fails the 100 kHz step,
// and a 26th entry is refused because the size is tested before the push.
bool AfList(const std::string& text, std::vector<uint32_t>* out) {
    out->clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        long khz = 0;
        if (!Number(item, 107900, &khz) || khz < 87600 || khz % 100 != 0 || out->size() >= 25)
            return false;
        out->push_back(static_cast<uint32_t>(khz));
    }
    return true;
}

} // namespace

// Each key includes its '=' and must start the word, so "pin=1" does not match "pi=". A new key
// needs a branch in Apply as well.
bool AirRds::IsWord(const std::string& word) {
    for (const char* key : {"pi=", "ps=", "pty=", "rt=", "af=", "tp=", "ta=", "ver=", "errors="})
        if (word.rfind(key, 0) == 0)
            return true;
    return false;
}

bool AirRds::Apply(const std::string& word, std::string* error) {
    const size_t eq = word.find('=');
    const std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
    long n = 0;
    bool ok = true;
    if (key == "pi") {
        // 0xD3C1 and 54209 give the same PI; 0 is refused.
        ok = value.rfind("0x", 0) == 0 ? Number(value.substr(2), 0xFFFF, &n, 16) : Number(value, 0xFFFF, &n);
        ok = ok && n != 0;
        pi = static_cast<uint16_t>(n);
    } else if (key == "ps") {
        ok = value.size() <= 8;
        ps = value;
    } else if (key == "pty") {
        ok = Number(value, 31, &n);
        pty = static_cast<int>(n);
    } else if (key == "rt") {
        ok = value.size() <= 64;
        rt = value;
    } else if (key == "af") {
        ok = AfList(value, &afKhz);
    } else if (key == "tp") {
        ok = Flag(value, &tp);
    } else if (key == "ta") {
        ok = Flag(value, &ta);
    } else if (key == "ver") {
        ok = value == "A" || value == "B";
        versionB = value == "B";
    } else if (key == "errors") {
        ok = Number(value, 100, &n);
        errorRate = static_cast<int>(n);
    } else {
        *error = "not an RDS word: " + word;
        return false;
    }
    if (!ok) {
        *error = "a bad RDS value: " + word +
                 " (pi=1..0xFFFF, ps up to 8, pty=0..31, rt up to 64, af=87600..107900 in 100s, "
                 "tp|ta=0|1, ver=A|B, errors=0..100)";
        return false;
    }
    on = true;
    return true;
}

std::string AirRds::Describe() const {
    if (!on)
        return "";
    std::ostringstream out;
    // Without std::dec after the PI, pty=10 would come out as A.
    out << " pi=0x" << std::hex << std::uppercase << pi << std::dec << " ps=\"" << ps << "\" pty=" << pty
        << " rt=\"" << rt << "\" af=";
    for (size_t i = 0; i < afKhz.size(); ++i)
        out << (i ? "," : "") << afKhz[i];
    out << " tp=" << tp << " ta=" << ta << " ver=" << (versionB ? "B" : "A") << " errors=" << errorRate;
    return out.str();
}

} // namespace velmora::sim
