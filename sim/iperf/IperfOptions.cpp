/*
 * Parses iperf's words into options and refuses the whole run at the first bad one. Parse walks
 * the words once and hands values to Size, Rate and Seconds, which share Number for splitting off
 * the suffix and differ in the suffixes and ranges they take. Rules that involve several options
 * are checked after the walk, so the order of the words does not matter to them.
 */
#include "IperfOptions.h"

#include <cmath>
#include <cstdlib>

namespace velmora::sim::iperf {

namespace {

constexpr double kDaySeconds = 86400;

// The number before an optional one-letter suffix, which comes back in `suffix` (0 for none).
std::optional<double> Number(const std::string& text, char* suffix) {
    // `suffix` is not written on this path, so callers look at the result before they read it.
    if (text.empty() || text.size() > 32)
        return std::nullopt;
    std::string digits = text;
    *suffix = 0;
    const char last = text.back();
    // Whatever ends the text and is neither digit nor point counts as the suffix; which letters
    // are valid is left to the caller. "1.5m" splits into "1.5" and 'm'.
    if ((last < '0' || last > '9') && last != '.') {
        *suffix = last;
        digits.pop_back();
    }
    // Leaves digits with at most one point, so signs, exponents and spaces fail here and no
    // negative number gets through. Without a point both finds give npos and compare equal. ".5"
    // and "5." pass, "." alone does not.
    if (digits.empty() || digits.find_first_not_of("0123456789.") != std::string::npos ||
        digits.find('.') != digits.rfind('.') || digits == ".")
        return std::nullopt;
    return std::strtod(digits.c_str(), nullptr);
}

std::optional<uint64_t> Scaled(double value, double scale) {
    const double scaled = std::floor(value * scale);
    // Written as a negation so that NaN fails too. The upper limit, about 4.29e12, keeps the cast
    // to 64 bits in range.
    if (!(scaled >= 0) || scaled > 4294967295.0 * 1000)
        return std::nullopt;
    return static_cast<uint64_t>(scaled);
}

} // namespace

// Fractions are scaled before they are cut: "1.5k" gives 1536. "4096m" is 4294967296, one past the
// 32-bit limit, and is refused.
std::optional<uint64_t> IperfOptionsCodec::Size(const std::string& text) {
    char suffix;
    std::optional<double> value = Number(text, &suffix);
    if (!value)
        return std::nullopt;
    double scale = 1;
    if (suffix == 'k' || suffix == 'K')
        scale = 1024;
    else if (suffix == 'm' || suffix == 'M')
        scale = 1024.0 * 1024;
    else if (suffix)
        return std::nullopt;
    std::optional<uint64_t> size = Scaled(*value, scale);
    if (!size || *size > 0xffffffffu)
        return std::nullopt;
    return size;
}

std::optional<uint64_t> IperfOptionsCodec::Rate(const std::string& text) {
    char suffix;
    std::optional<double> value = Number(text, &suffix);
    if (!value)
        return std::nullopt;
    // Case matters here, unlike in Size: "1m" is 1000000 bits a second, while "1M" is one megabyte
    // of 8388608 bits.
    double scale = 1;
    if (suffix == 'k')
        scale = 1e3;
    else if (suffix == 'm')
        scale = 1e6;
    else if (suffix == 'K')
        scale = 8.0 * 1024;
    else if (suffix == 'M')
        scale = 8.0 * 1024 * 1024;
    else if (suffix)
        return std::nullopt;
    return Scaled(*value, scale);
}

std::optional<double> IperfOptionsCodec::Seconds(const std::string& text) {
    char suffix;
    std::optional<double> value = Number(text, &suffix);
    // A whole day, 86400, still passes, and so does 0; Parse refuses 0 where it makes no sense.
    if (!value || suffix || *value > kDaySeconds)
        return std::nullopt;
    return value;
}

std::optional<IperfOptions> IperfOptionsCodec::Parse(const std::vector<std::string>& words,
                                                     std::string* error) {
    IperfOptions options;
    bool client = false;
    // Stores the reason if the caller wants one and gives nullopt, so each refusal below is a
    // single return.
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "-s") {
            options.server = true;
            continue;
        }
        if (word == "-u") {
            options.udp = true;
            continue;
        }
        if (word == "-V") {
            options.ipv6 = true;
            continue;
        }
        // Checked before the value is fetched, so an unknown last word is reported as unknown and
        // not as lacking a value.
        const bool takesValue = word == "-c" || word == "-p" || word == "-l" || word == "-w" ||
                                word == "-i" || word == "-t" || word == "-b";
        if (!takesValue)
            return fail("unknown option " + word);
        if (i + 1 >= words.size())
            return fail("option " + word + " needs a value");
        // The next word is taken as the value whatever it looks like, even if it starts with a
        // dash. A repeated option overwrites the earlier one.
        const std::string& value = words[++i];
        if (word == "-c") {
            if (value.empty() || value.size() > 255)
                return fail("bad host");
            client = true;
            options.host = value;
        } else if (word == "-p") {
            // Size would read "5k" as 5120, so the digits-only check below is what keeps suffixes
            // and points out of a port.
            std::optional<uint64_t> port = Size(value);
            if (!port || *port == 0 || *port > 65535 ||
                value.find_first_not_of("0123456789") != std::string::npos)
                return fail("bad port " + value);
            options.port = static_cast<int>(*port);
        } else if (word == "-l" || word == "-w") {
            std::optional<uint64_t> size = Size(value);
            // 0 is refused because a stored 0 means that the option was not given. The limit of 16
            // MiB also bounds the buffer a TCP run allocates from the length.
            if (!size || *size == 0 || *size > 16u * 1024 * 1024)
                return fail("bad size " + value);
            (word == "-l" ? options.length : options.window) = static_cast<uint32_t>(*size);
        } else if (word == "-b") {
            std::optional<uint64_t> rate = Rate(value);
            if (!rate || *rate == 0)
                return fail("bad rate " + value);
            options.rate = *rate;
        } else {
            std::optional<double> seconds = Seconds(value);
            // "-i 0" is valid and turns interval lines off, but a client needs a time above 0.
            if (!seconds || (word == "-t" && *seconds <= 0))
                return fail("bad time " + value);
            (word == "-i" ? options.interval : options.time) = *seconds;
        }
    }
    // Equal means both or neither was given; exactly one role must be chosen.
    if (options.server == client)
        return fail(client ? "both -s and -c" : "neither -s nor -c");
    // A length of 0 stands for the default of 1470 bytes and so must pass.
    if (options.udp && options.length < 16 && options.length != 0)
        return fail("datagrams shorter than their header");
    return options;
}

} // namespace velmora::sim::iperf
