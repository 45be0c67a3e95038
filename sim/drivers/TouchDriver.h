// The unit's touch driver as the shell sees it: each touch record goes into the 36-byte shared memory
// "TOUCH_SHARE_MEM_NAME" and "TOUCH_EVENT_NAME" is signalled. The shell creates the mapping at start,
// so a driver with no shell to talk to finds none.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::sim {

class TouchDriver {
public:
    enum class Action { Down, Move, Up };
    static constexpr size_t kRecordSize = 36;
    static constexpr uint8_t kScreenChannel = 1;
    static constexpr uint8_t kDownStatus = '/';
    static constexpr uint8_t kMoveStatus = '.';
    static constexpr uint8_t kUpStatus = ' ';

    // The record for one action at (x, y) on a channel: 1 the screen, 2 to 4 the key strips.
    static void FillRecord(Action action, int x, int y, uint8_t out[kRecordSize],
                           uint8_t channel = kScreenChannel);
    // The record of two fingers on the screen: point count 2, the second-point flag and the second point.
    static void FillTwoPointRecord(Action action, int x, int y, int x2, int y2, uint8_t out[kRecordSize]);
    // Writes the record under the data root in force (velmora::Config().root) and signals the event;
    // false with the reason when the shell's mapping is not there.
    static bool Send(Action action, int x, int y, std::string* error, uint8_t channel = kScreenChannel);
    static bool SendRecord(const uint8_t record[kRecordSize], std::string* error);
};

} // namespace velmora::sim
