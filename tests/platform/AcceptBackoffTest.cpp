/*
 * One AcceptBackoff is carried through a whole run of accept errors and successes, so each
 * expected value depends on the calls before it.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "AcceptBackoff.h"

using velmora::AcceptBackoff;

TEST(AcceptBackoff, PassingTroubleIsRetriedAtOnceLastingTroubleWaitsLongerAndLongerABrokenSocketStops) {
    AcceptBackoff backoff;
    for (int err : {EINTR, ECONNABORTED, EPROTO})
        EXPECT_EQ(backoff.AfterError(err), 0) << err;
    EXPECT_EQ(backoff.AfterSuccess(), 0);
    // Whatever the errno, the wait doubles up to a ceiling: 320, 640, then 1000 instead of 1280.
    const int lasting[] = {EMFILE, ENFILE, ENOBUFS, ENOMEM, EMFILE, EMFILE, EMFILE, EMFILE, EMFILE, EMFILE};
    const int waits[] = {10, 20, 40, 80, 160, 320, 640, 1000, 1000, 1000};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(backoff.AfterError(lasting[i]), waits[i]) << i;
        // True for the first wait of a run alone.
        EXPECT_EQ(backoff.StartedWaiting(), i == 0) << i;
    }
    EXPECT_EQ(backoff.AfterSuccess(), 10);
    EXPECT_EQ(backoff.AfterError(EMFILE), AcceptBackoff::FirstMs) << "a success starts over";
    EXPECT_EQ(backoff.AfterError(EBADF), AcceptBackoff::Stop);
    EXPECT_EQ(backoff.AfterError(EINVAL), AcceptBackoff::Stop);
}
