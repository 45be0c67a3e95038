/*
 * Turns a running total of dropped frames into log lines by remembering what the last line
 * reported and when.
 */
#include "McuDropLog.h"

std::optional<McuDropLog::Line> McuDropLog::Note(uint64_t total, uint64_t nowMs) {
    if (total <= m_reported)
        return std::nullopt;
    if (m_lines >= kFullLines && nowMs - m_lastLineMs < kCountEveryMs)
        return std::nullopt;
    Line line{total - m_reported, total, ++m_lines == kFullLines};
    m_reported = total;
    m_lastLineMs = nowMs;
    return line;
}
