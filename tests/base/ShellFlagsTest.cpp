// The process-wide flags start as the shell expects and keep what is stored.
#include <gtest/gtest.h>

#include "base/ShellFlags.h"

// The start values hold only until something stores to a flag, so this must be the first use in
// the process. It leaves each flag at 2.
TEST(ShellFlags, StartValuesAndStores) {
    const struct {
        const char* name;
        BOOL (*set)(BOOL);
        BOOL (*get)();
        BOOL initial;
    } flags[] = {
        {"AndroidAutoAutoStart", SetAndroidAutoAutoStart, GetAndroidAutoAutoStart, 1},
        {"ProjectionAutoSwitch", SetProjectionAutoSwitch, GetProjectionAutoSwitch, 1},
        {"NaviUpdateRunning", SetNaviUpdateRunning, IsNaviUpdateRunning, 0},
        {"TouchRestoreFlag", SetTouchRestoreFlag, GetTouchRestoreFlag, 0},
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.get(), f.initial);
        EXPECT_EQ(f.set(!f.initial), !f.initial);
        EXPECT_EQ(f.get(), !f.initial);
        // BOOL is an int, so 2 shows that the value is neither turned into 1 nor masked.
        EXPECT_EQ(f.set(2), 2) << "a plain store";
        EXPECT_EQ(f.get(), 2);
    }
}
