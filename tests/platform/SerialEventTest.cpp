/*
 * Tests event waits, purges, modem calls and hang-up on a serial port whose other end is a pty
 * master held by the test. SendFromMaster puts bytes on the line, and WaitForInQueue holds the
 * test until they count as received input. Calls that block run on a second thread through
 * std::async and hand their result back in a future. Where such a call is to be ended by a mask
 * change or a purge, PokeUntilDone repeats that until the future is ready. The mask has to be set
 * before a wait, since waiting with an empty one fails.
 */
#include <atomic>
#include <future>

#include "SerialPtyFixture.h"

namespace {

// Carries the outcome from the waiting thread to the test thread. The error travels with it
// because GetLastError is kept per thread.
struct WaitResult {
    BOOL ok;
    DWORD events;
    DWORD error;
};

// Starts the wait on a thread of its own and returns at once. The handle is copied into the
// lambda, so a test may overwrite m_port while the wait runs.
std::future<WaitResult> WaitAsync(HANDLE port) {
    return std::async(std::launch::async, [port] {
        // No test expects this value, so a failed wait that leaves events untouched is noticed
        // where 0 is expected.
        DWORD events = 0xDEAD;
        BOOL ok = WaitCommEvent(port, &events, nullptr);
        return WaitResult{ok, events, ok ? 0 : GetLastError()};
    });
}

// Repeats poke until the waiter has finished: it cannot be known when the other thread has
// begun to wait, and a poke that comes too early must not count.
template <typename T, typename Poke> T PokeUntilDone(std::future<T>& f, Poke poke) {
    // The repeats have no upper limit, so poke must be something that can really end the call.
    while (f.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        poke();
    return f.get();
}

} // namespace

TEST_F(SerialPtyTest, WaitCommEventWokenByData) {
    OpenPort();
    // The modem line bits are armed as well, so the exact comparison below shows that a byte
    // raises EV_RXCHAR and nothing else.
    ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR | EV_CTS | EV_DSR | EV_RLSD | EV_RING));
    auto wait = WaitAsync(m_port);
    // Gives the other thread time to enter the wait. If it is slower, the test still holds,
    // because input that came earlier ends a wait too.
    usleep(20000);
    SendFromMaster("A");
    WaitResult r = wait.get();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.events, static_cast<DWORD>(EV_RXCHAR));
}

TEST_F(SerialPtyTest, WaitCommEventSeesInputThatCameBeforeTheWait) {
    OpenPort();
    ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
    SendFromMaster("abc");
    // Without this the bytes could still be under way, and the wait would be woken by their
    // arrival instead of finding them.
    WaitForInQueue(3);
    DWORD events = 0;
    EXPECT_TRUE(WaitCommEvent(m_port, &events, nullptr));
    EXPECT_EQ(events, static_cast<DWORD>(EV_RXCHAR));
}

TEST_F(SerialPtyTest, ReportedInputDoesNotWakeTheNextWaitAgain) {
    OpenPort();
    ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
    SendFromMaster("abc");
    WaitForInQueue(3);
    DWORD events = 0;
    ASSERT_TRUE(WaitCommEvent(m_port, &events, nullptr));
    // The bytes stay unread; only new ones or a mask change may end the next wait.
    auto wait = WaitAsync(m_port);
    // Setting the same mask again is enough to end a wait, with FALSE and no events. Were the
    // three old bytes reported twice, the wait would give TRUE and EV_RXCHAR instead.
    WaitResult r = PokeUntilDone(wait, [&] { SetCommMask(m_port, EV_RXCHAR); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.events, 0u);
}

TEST_F(SerialPtyTest, NewInputAfterAPartialReadIsReported) {
    OpenPort();
    SetTimeouts(MAXDWORD, 0, 0);
    ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
    SendFromMaster("abcd");
    WaitForInQueue(4);
    DWORD events = 0;
    ASSERT_TRUE(WaitCommEvent(m_port, &events, nullptr));
    char buf[2];
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(m_port, buf, 2, &got, nullptr));
    SendFromMaster("e");
    // Four bytes came, two were read and one was added: 4 - 2 + 1 = 3. The queue is now shorter
    // than when it was last reported, so comparing lengths alone would miss the new byte.
    WaitForInQueue(3);
    events = 0;
    EXPECT_TRUE(WaitCommEvent(m_port, &events, nullptr));
    EXPECT_EQ(events, static_cast<DWORD>(EV_RXCHAR));
}

TEST_F(SerialPtyTest, EvtCharRaisesRxFlagAndOtherInputDoesNot) {
    OpenPort();
    DCB dcb{};
    ASSERT_TRUE(GetCommState(m_port, &dcb));
    dcb.EvtChar = 0x7E;
    ASSERT_TRUE(SetCommState(m_port, &dcb));
    ASSERT_TRUE(SetCommMask(m_port, EV_RXFLAG));
    auto wait = WaitAsync(m_port);
    SendFromMaster("ab");
    // Lets the plain bytes arrive by themselves first, so a wait that wrongly ends on ordinary
    // input has its chance to do so.
    WaitForInQueue(2);
    SendFromMaster("c\x7E");
    // Without a limit, a missed event character would leave get() blocked for ever instead of
    // failing the test.
    if (wait.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        SetCommMask(m_port, EV_RXFLAG); // ends the wait, which has failed
    WaitResult r = wait.get();
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.events, static_cast<DWORD>(EV_RXFLAG));
    SetTimeouts(MAXDWORD, 0, 0);
    char buf[8];
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(m_port, buf, sizeof buf, &got, nullptr));
    // The event character is only noticed, not taken out of the data: all four bytes are still
    // there to read.
    EXPECT_EQ(std::string(buf, got), "abc\x7E");
}

TEST_F(SerialPtyTest, EvtCharThatCameBeforeTheWaitIsReportedOnceEvenWhenReadAlready) {
    OpenPort();
    DCB dcb{};
    ASSERT_TRUE(GetCommState(m_port, &dcb));
    dcb.EvtChar = '\n';
    ASSERT_TRUE(SetCommState(m_port, &dcb));
    ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR | EV_RXFLAG));
    SendFromMaster("line\n");
    WaitForInQueue(5);
    SetTimeouts(MAXDWORD, 0, 0);
    char buf[8];
    DWORD got = 0;
    // Empties the queue before the wait. EV_RXCHAR then has nothing left to report, while the
    // event character was noted as it came in, so the wait must return EV_RXFLAG alone.
    ASSERT_TRUE(ReadFile(m_port, buf, sizeof buf, &got, nullptr));
    EXPECT_EQ(got, 5u);
    DWORD events = 0;
    ASSERT_TRUE(WaitCommEvent(m_port, &events, nullptr));
    EXPECT_EQ(events, static_cast<DWORD>(EV_RXFLAG));
    auto next = WaitAsync(m_port);
    SendFromMaster("x");
    WaitResult r = next.get();
    EXPECT_EQ(r.events, static_cast<DWORD>(EV_RXCHAR)) << "the flag was reported already";
}

TEST_F(SerialPtyTest, SetCommMaskFromAnotherThreadEndsTheWait) {
    OpenPort();
    ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
    auto wait = WaitAsync(m_port);
    WaitResult r = PokeUntilDone(wait, [&] { SetCommMask(m_port, EV_RXCHAR | EV_CTS); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.events, 0u);
    DWORD mask = 0;
    // The call that ended the wait must also have stored its new mask.
    ASSERT_TRUE(GetCommMask(m_port, &mask));
    EXPECT_EQ(mask, static_cast<DWORD>(EV_RXCHAR | EV_CTS));
}

TEST_F(SerialPtyTest, ClosingTheHandleEndsTheWait) {
    OpenPort();
    ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
    auto wait = WaitAsync(m_port);
    usleep(20000);
    ASSERT_TRUE(CloseHandle(m_port));
    m_port = INVALID_HANDLE_VALUE;
    WaitResult r = wait.get();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.events, 0u);
}

TEST_F(SerialPtyTest, WaitWithAnEmptyMaskFails) {
    OpenPort();
    // Starts non-zero to show that the failing call clears it.
    DWORD events = 7;
    EXPECT_FALSE(WaitCommEvent(m_port, &events, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(events, 0u);
}

TEST_F(SerialPtyTest, TxEmptyAfterAWrite) {
    OpenPort();
    ASSERT_TRUE(SetCommMask(m_port, EV_TXEMPTY));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(m_port, "hi", 2, &written, nullptr));
    DWORD events = 0;
    // The write has returned by now and the output may already have drained, so the event must be
    // kept for a wait that begins later.
    EXPECT_TRUE(WaitCommEvent(m_port, &events, nullptr));
    EXPECT_EQ(events, static_cast<DWORD>(EV_TXEMPTY));
    EXPECT_EQ(ReadFromMaster(2), "hi");
}

TEST_F(SerialPtyTest, PurgeDropsBufferedInput) {
    OpenPort();
    SetTimeouts(MAXDWORD, 0, 0);
    SendFromMaster("old!");
    WaitForInQueue(4);
    ASSERT_TRUE(PurgeComm(m_port, PURGE_RXCLEAR));
    COMSTAT stat{};
    // Non-zero here, like got below, so that a 0 can only come from the call.
    DWORD errors = 1;
    ASSERT_TRUE(ClearCommError(m_port, &errors, &stat));
    EXPECT_EQ(stat.cbInQue, 0u);
    EXPECT_EQ(errors, 0u);
    char buf[8];
    DWORD got = 9;
    // These timeouts make a read return at once, so an empty buffer gives success with 0 bytes.
    // The read after it must give "new" without any rest of "old!".
    ASSERT_TRUE(ReadFile(m_port, buf, sizeof buf, &got, nullptr));
    EXPECT_EQ(got, 0u);
    SendFromMaster("new");
    WaitForInQueue(3);
    ASSERT_TRUE(ReadFile(m_port, buf, sizeof buf, &got, nullptr));
    EXPECT_EQ(std::string(buf, got), "new");
}

TEST_F(SerialPtyTest, PurgeRxAbortEndsABlockedRead) {
    OpenPort();
    // All-zero timeouts let the read block until its four bytes are there. None are sent, so only
    // the purge can end it.
    SetTimeouts(0, 0, 0);
    auto reader = std::async(std::launch::async, [&] {
        char buf[4];
        DWORD got = 0;
        BOOL ok = ReadFile(m_port, buf, sizeof buf, &got, nullptr);
        return std::make_pair(ok, ok ? 0 : GetLastError());
    });
    auto r = PokeUntilDone(reader, [&] { PurgeComm(m_port, PURGE_RXABORT); });
    EXPECT_FALSE(r.first);
    EXPECT_EQ(r.second, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
}

TEST_F(SerialPtyTest, PurgeTxAbortEndsABlockedWrite) {
    OpenPort();
    SetTimeouts(0, 0, 0);
    auto writer = std::async(std::launch::async, [&] {
        // Nobody reads the master: the write fills the pty and then waits.
        std::string big(1 << 20, 'w');
        DWORD written = 0;
        BOOL ok = WriteFile(m_port, big.data(), static_cast<DWORD>(big.size()), &written, nullptr);
        // The second value is a byte count on success and an error code on failure, so it means an
        // error only once the first is false.
        return std::make_pair(ok, ok ? written : GetLastError());
    });
    auto r = PokeUntilDone(writer, [&] { PurgeComm(m_port, PURGE_TXABORT); });
    EXPECT_FALSE(r.first);
    EXPECT_EQ(r.second, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
}

TEST_F(SerialPtyTest, PurgeRefusesUnknownFlags) {
    OpenPort();
    // The four purge flags take the bits 1, 2, 4 and 8; this is the next one up.
    EXPECT_FALSE(PurgeComm(m_port, 0x10));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(SerialPtyTest, ReadThreadPatternGetsEveryByteAndEndsOnClose) {
    // The MCU link's loop: wait for an event, re-arm the mask, read a byte at a time.
    OpenPort();
    // Reads that return at once let the inner loop below stop when the buffer is empty, so the
    // thread gets back to waiting.
    SetTimeouts(MAXDWORD, 0, 0, 0, 50);
    ASSERT_TRUE(SetCommMask(m_port, 0x139));
    std::atomic<size_t> seenCount{0};
    auto loop = std::async(std::launch::async, [&] {
        std::string seen;
        DWORD events = 0;
        // The two masks differ only in bit 0x20, and both hold EV_RXCHAR, bit 0x01. The reads come
        // after the mask is set again and go on until one gives no byte, so input arriving between
        // the wait and the mask call is still taken. A failed wait ends the loop.
        while (WaitCommEvent(m_port, &events, nullptr) && SetCommMask(m_port, 0x119)) {
            char c;
            DWORD got = 0;
            while ((events & EV_RXCHAR) && ReadFile(m_port, &c, 1, &got, nullptr) && got == 1) {
                seen.push_back(c);
                // The string stays with this thread until the future hands it over; meanwhile the
                // test thread sees just its length, through the atomic.
                seenCount = seen.size();
            }
        }
        return seen;
    });
    std::string sent;
    for (int i = 0; i < 20; ++i) {
        std::string chunk = "frame" + std::to_string(i) + ";";
        SendFromMaster(chunk);
        sent += chunk;
        usleep(2000);
    }
    // Let the loop take every byte before the close ends it. An empty input queue is not enough:
    // the pty may not have handed the last bytes on yet.
    auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    // Bounded by kGiveUp, so lost bytes show up as a mismatch in the last check and not as a hang.
    while (seenCount.load() < sent.size() && std::chrono::steady_clock::now() < giveUp)
        usleep(1000);
    // The local copy keeps the handle for CloseHandle once the member is reset.
    HANDLE port = m_port;
    m_port = INVALID_HANDLE_VALUE;
    ASSERT_TRUE(CloseHandle(port));
    EXPECT_EQ(loop.get(), sent);
}

TEST_F(SerialPtyTest, HangUpFailsReadsAndWaitsInsteadOfSpinning) {
    OpenPort();
    SetTimeouts(0, 0, 0);
    ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
    // Closing the master hangs up the line. With all-zero timeouts the read would wait for four
    // bytes that can no longer come, so it has to fail with its own error.
    close(m_master);
    m_master = -1;
    char buf[4];
    DWORD got = 0;
    EXPECT_FALSE(ReadFile(m_port, buf, sizeof buf, &got, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
    DWORD events = 0;
    EXPECT_FALSE(WaitCommEvent(m_port, &events, nullptr));
}

TEST_F(SerialPtyTest, ModemFunctionsOnAPtyAreAccepted) {
    OpenPort();
    // A pty has no modem lines on which an effect could be seen, so acceptance is all that is
    // checked. SETBREAK and SETXOFF are each followed by the call that undoes them, which leaves
    // the port able to send.
    for (DWORD f : {SETDTR, CLRDTR, SETRTS, CLRRTS, SETBREAK, CLRBREAK, SETXOFF, SETXON, RESETDEV}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(EscapeCommFunction(m_port, f));
    }
    EXPECT_TRUE(SetCommBreak(m_port));
    EXPECT_TRUE(ClearCommBreak(m_port));
    EXPECT_FALSE(EscapeCommFunction(m_port, 99));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    DWORD status = 0xFF;
    EXPECT_TRUE(GetCommModemStatus(m_port, &status));
    EXPECT_EQ(status, 0u);
    EXPECT_TRUE(SetupComm(m_port, 4096, 4096));
    // Output still flows after SETXOFF/SETXON.
    DWORD written = 0;
    ASSERT_TRUE(TransmitCommChar(m_port, 'k'));
    ASSERT_TRUE(WriteFile(m_port, "!", 1, &written, nullptr));
    // The single character must go out ahead of the byte written after it.
    EXPECT_EQ(ReadFromMaster(2), "k!");
}
