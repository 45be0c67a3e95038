// When the MCU frames dropped for a bad check get a log line: the first few each time some are dropped,
// then a count at most once a minute, so that a noisy line cannot flood the log (the window server
// treats refused messages alike).
#pragma once

#include <cstdint>
#include <optional>

class McuDropLog {
public:
    static constexpr uint64_t kFullLines = 10;
    static constexpr uint64_t kCountEveryMs = 60000;

    struct Line {
        uint64_t dropped = 0; // since the last line
        uint64_t total = 0;   // since the link was made
        bool last = false;    // the last of the first lines: later ones are only counted
    };
    // Told the running total after each burst; answers the line to log, if one is due.
    std::optional<Line> Note(uint64_t total, uint64_t nowMs);

private:
    uint64_t m_reported = 0; // the total the last line gave
    uint64_t m_lines = 0;
    uint64_t m_lastLineMs = 0;
};
