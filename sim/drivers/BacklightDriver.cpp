/*
 * Accepts one control, which sets a level, and keeps the history of levels with their times. Each
 * accepted level is published as the current state together with one log line. A single mutex
 * covers the history, the failure switch and the publication, so the shared text follows the order
 * in which levels were recorded.
 */
#include "sim/drivers/BacklightDriver.h"

#include <cstring>

#include "velmora/Clock.h"

namespace velmora::sim {

namespace {

constexpr WCHAR kSharedName[] = u"VELMORA_BKL1_STATE";

std::string LevelText(const std::vector<DWORD>& levels) {
    // The state names only the newest level: after 40 and then 70 it reads "level 70".
    return levels.empty() ? "level none\n" : "level " + std::to_string(levels.back()) + "\n";
}

} // namespace

BacklightDriver::BacklightDriver() : m_publication(kSharedName, 1024, kLogMax) {}

DWORD BacklightDriver::Open(DWORD, DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
    // Published at open too, so that a reader finds "level none" before any level has been set.
    m_publication.Publish(LevelText(m_levels));
    return static_cast<DWORD>(++m_opens);
}

BOOL BacklightDriver::Close(DWORD) {
    return TRUE;
}

BOOL BacklightDriver::IoControl(DWORD, DWORD code, void* in, DWORD inSize, void*, DWORD, DWORD* returned) {
    *returned = 0;
    if (code != kSetLevel) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!in || inSize != sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(m_lock);
    // Tested before anything is stored, so a failed change leaves both the history and the shared
    // state as they were.
    if (m_failSets) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    DWORD level = 0;
    std::memcpy(&level, in, sizeof(level));
    // Both lists grow together under the lock, so an index in Levels() fits the same index in
    // LevelTimes().
    m_levels.push_back(level);
    m_times.push_back(Clock::NowMs());
    m_publication.Publish(LevelText(m_levels),
                          {std::to_string(m_times.back()) + " level " + std::to_string(level)});
    return TRUE;
}

void BacklightDriver::FailSets(bool fail) {
    std::lock_guard<std::mutex> g(m_lock);
    m_failSets = fail;
}

std::vector<DWORD> BacklightDriver::Levels() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_levels;
}

std::vector<uint64_t> BacklightDriver::LevelTimes() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_times;
}

int BacklightDriver::Opens() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_opens;
}

bool BacklightDriver::ReadShared(SharedPublication::Contents* contents, std::string* error) {
    return SharedPublication::Read(kSharedName, "backlight driver", contents, error);
}

bool BacklightDriver::ClearSharedLog(std::string* error) {
    return SharedPublication::ClearLog(kSharedName, "backlight driver", error);
}

} // namespace velmora::sim
