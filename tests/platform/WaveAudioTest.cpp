// The wave devices on the program clock: buffers complete in order at their length's time and the
// current rate, inputs fill from the pattern or a file, resets return every buffer, and the header
// rules of the wave API hold.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "AlsaWave.h"
#include "KernelTestSupport.h"
#include "velmora/WaveDevices.h"
#include "WaveCallWatch.h"
#include "windows.h"

using velmora::Clock;
using velmora::WaveDevices;
using velmora::test::Eventually;

namespace {

// Samples are 16 bits wide, so a frame is 2 bytes per channel. At 8000 Hz mono that is 16000 bytes
// a second, or 16 bytes a millisecond, which the buffer sizes in the tests build on.
WAVEFORMATEX Format(DWORD rate, WORD channels) {
    return {WAVE_FORMAT_PCM, channels, rate, rate * channels * 2, static_cast<WORD>(channels * 2), 16, 0};
}

// A log of the device callbacks. The driver thread appends to it while the test thread reads, so
// both sides take the mutex.
struct Done {
    std::mutex mutex;
    std::vector<std::pair<UINT, WAVEHDR*>> seen;

    // Static because the wave API takes a plain function pointer; the Done object travels as the
    // instance value given at open. The header value is stored without being looked into, so
    // messages that carry no buffer can be logged as well.
    static void CALLBACK Proc(HANDLE, UINT message, DWORD_PTR self, DWORD_PTR header, DWORD_PTR) {
        auto* done = reinterpret_cast<Done*>(self);
        std::lock_guard<std::mutex> lock(done->mutex);
        done->seen.push_back({message, reinterpret_cast<WAVEHDR*>(header)});
    }
    size_t Count(UINT message) {
        std::lock_guard<std::mutex> lock(mutex);
        size_t n = 0;
        for (auto& [m, h] : seen)
            n += m == message;
        return n;
    }
    // Hands out a copy in order of arrival, so the caller can look at it after the lock is gone
    // while more callbacks come in.
    std::vector<WAVEHDR*> Headers(UINT message) {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<WAVEHDR*> out;
        for (auto& [m, h] : seen)
            if (m == message)
                out.push_back(h);
        return out;
    }
};

// Sample memory with a zeroed header that points into it. The device works on both until the
// buffer comes back, so a Buffer must outlive its time in the queue, and a copy's header would
// still point at the bytes of the first one.
struct Buffer {
    std::vector<char> bytes;
    WAVEHDR header{};
    Buffer(size_t size, char fill) : bytes(size, fill) {
        header.lpData = bytes.data();
        header.dwBufferLength = static_cast<DWORD>(size);
    }
};

// A file that cannot be opened reads as an empty string, so a missing file shows up as a mismatch
// in the comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Output 1 writes to a file and input 1 gives the pattern, both on a clock that stands still until
// a test advances it. Buffers then end at times the test can work out, however slow the machine
// is.
class WaveAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual(1000);
        WaveDevices::SetSetting(true, 1, "file");
        WaveDevices::SetSetting(false, 1, "pattern");
    }
    void TearDown() override {
        // Settings and clock belong to the process and not to the fixture, so they are put back
        // here or the next test would inherit them.
        WaveDevices::SetSetting(true, 1, "");
        WaveDevices::SetSetting(false, 1, "");
        Clock::UseReal();
    }
    // Reports a failed open with EXPECT, since ASSERT cannot be used in a function that returns a
    // value. The test goes on with whatever handle it got.
    HWAVEOUT OpenOut(const WAVEFORMATEX& format, UINT device = 1) {
        HWAVEOUT out = nullptr;
        EXPECT_EQ(MMSYSERR_NOERROR,
                  waveOutOpen(&out, device, &format, reinterpret_cast<DWORD_PTR>(&Done::Proc),
                              reinterpret_cast<DWORD_PTR>(&done), CALLBACK_FUNCTION));
        return out;
    }
    // The header has to be prepared first, or the write is refused with WAVERR_UNPREPARED. A
    // failing ASSERT leaves this function only, not the test that called it.
    void Write(HWAVEOUT out, Buffer& b) {
        ASSERT_EQ(MMSYSERR_NOERROR, waveOutPrepareHeader(out, &b.header, sizeof(WAVEHDR)));
        ASSERT_EQ(MMSYSERR_NOERROR, waveOutWrite(out, &b.header, sizeof(WAVEHDR)));
    }

    velmora::test::TempRoot root;
    // Open devices hold its address for their callbacks, so it is a member, which outlives the
    // test body.
    Done done;
};

// Times in milliseconds from the first write: a plays from 0 to 10 and b would play from 10 to 20.
// The doubled rate at 10 makes b end at 15, and c, 80 bytes or 5 ms, takes 2.5 and ends at 17.5.
TEST_F(WaveAudioTest, OutputPlaysEachBufferInOrderAtItsTimeIntoTheFile) {
    HWAVEOUT out = OpenOut(Format(8000, 1)); // 160 bytes are 10 ms
    Buffer a(160, 'a'), b(160, 'b'), c(80, 'c');
    Write(out, a);
    Write(out, b);
    Clock::Advance(10);
    // The callback comes from the driver thread, so after the clock has moved the test still has
    // to wait for the message.
    ASSERT_TRUE(Eventually([&] { return done.Count(WOM_DONE) == 1; }));
    EXPECT_EQ(&a.header, done.Headers(WOM_DONE)[0]);
    // Compared as a whole, which also shows that WHDR_INQUEUE is gone. The prepared flag stays
    // until the header is unprepared.
    EXPECT_EQ(WHDR_DONE | WHDR_PREPARED, a.header.dwFlags);
    EXPECT_TRUE(b.header.dwFlags & WHDR_INQUEUE); // due at 20 ms, the clock stands at 10
    // Twice the rate: the 5 ms buffer written behind b ends 2.5 ms after it.
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutSetPlaybackRate(out, 0x20000));
    Write(out, c);
    Clock::Advance(5); // b started at 10 ms and now ends at 15
    ASSERT_TRUE(Eventually([&] { return done.Count(WOM_DONE) == 2; }));
    // Takes the clock from 15 to 18, just past the end of c at 17.5.
    Clock::Advance(3);
    ASSERT_TRUE(Eventually([&] { return done.Count(WOM_DONE) == 3; }));
    EXPECT_EQ((std::vector<WAVEHDR*>{&a.header, &b.header, &c.header}), done.Headers(WOM_DONE));
    // The low word is the left channel and the high word the right: left full, right about half.
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutSetVolume(out, 0x8000FFFF));
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutClose(out));
    EXPECT_EQ(1u, done.Count(WOM_OPEN));
    EXPECT_EQ(1u, done.Count(WOM_CLOSE));
    // The doubled rate changes when buffers end, not what is written: all 80 bytes of c are there
    // and the rate is only noted in the text file.
    EXPECT_EQ(std::string(160, 'a') + std::string(160, 'b') + std::string(80, 'c'),
              ReadFile(root.Path() + "/Temp/Wave/out1.pcm"));
    // The rate is 16.16 fixed point, so 0x20000 is logged as 2.000000.
    EXPECT_EQ("open 8000 1 16\nrate 2.000000\nvolume 0x8000FFFF\nclose\n",
              ReadFile(root.Path() + "/Temp/Wave/out1.txt"));
}

TEST_F(WaveAudioTest, PauseHoldsTheClockAndResetReturnsEveryBufferBeforeClosing) {
    HWAVEOUT out = OpenOut(Format(8000, 1));
    Buffer a(160, 'a'), b(160, 'b');
    Write(out, a);
    Write(out, b);
    // The pause comes before the clock has moved, so neither buffer has used up any of its time.
    // The 100 ms that follow would be enough to finish both if the pause did not hold them.
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutPause(out));
    Clock::Advance(100);
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutRestart(out));
    Clock::Advance(10); // a still had all its 10 ms to go
    ASSERT_TRUE(Eventually([&] { return done.Count(WOM_DONE) == 1; }));
    // Only a is back; b is still queued, and a queued buffer blocks both its own unprepare and the
    // close.
    EXPECT_EQ(static_cast<MMRESULT>(WAVERR_STILLPLAYING),
              waveOutUnprepareHeader(out, &b.header, sizeof(WAVEHDR)));
    EXPECT_EQ(static_cast<MMRESULT>(WAVERR_STILLPLAYING), waveOutClose(out));
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutReset(out));
    EXPECT_EQ(2u, done.Count(WOM_DONE)); // before waveOutReset returned
    EXPECT_EQ(WHDR_DONE | WHDR_PREPARED, b.header.dwFlags);
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutUnprepareHeader(out, &b.header, sizeof(WAVEHDR)));
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(out));
    // b came back from the reset marked done but unplayed, so none of its bytes reach the file.
    EXPECT_EQ(std::string(160, 'a'), ReadFile(root.Path() + "/Temp/Wave/out1.pcm"));
}

TEST_F(WaveAudioTest, TheApiRefusesWhatTheUnitsRefuses) {
    // Both bad formats start as copies of the good one and differ in a single field: a block align
    // of 3 where mono 16-bit needs 2, and a tag other than WAVE_FORMAT_PCM.
    WAVEFORMATEX good = Format(8000, 1), badAlign = good, badTag = good;
    badAlign.nBlockAlign = 3;
    badTag.wFormatTag = 2;
    HWAVEOUT out = nullptr;
    EXPECT_EQ(static_cast<MMRESULT>(WAVERR_BADFORMAT), waveOutOpen(&out, 1, &badAlign, 0, 0, CALLBACK_NULL));
    EXPECT_EQ(static_cast<MMRESULT>(WAVERR_BADFORMAT), waveOutOpen(&out, 1, &badTag, 0, 0, CALLBACK_NULL));
    // A setting that names no known kind of device makes the open fail, not the setting call. It
    // is cleared again here because TearDown resets device 1 only.
    WaveDevices::SetSetting(true, 2, "nonsense");
    EXPECT_EQ(static_cast<MMRESULT>(MMSYSERR_BADDEVICEID), waveOutOpen(&out, 2, &good, 0, 0, CALLBACK_NULL));
    WaveDevices::SetSetting(true, 2, "");
    // The address of a format is not a handle that an open gave out, so the close refuses it.
    EXPECT_EQ(static_cast<MMRESULT>(MMSYSERR_INVALHANDLE), waveOutClose(reinterpret_cast<HWAVEOUT>(&good)));

    out = OpenOut(good);
    Buffer a(160, 'a');
    EXPECT_EQ(static_cast<MMRESULT>(WAVERR_UNPREPARED), waveOutWrite(out, &a.header, sizeof(WAVEHDR)));
    // 8 is less than the size of a WAVEHDR. The header stays unprepared after this refusal, and
    // the Write below prepares it.
    EXPECT_EQ(static_cast<MMRESULT>(MMSYSERR_INVALPARAM), waveOutPrepareHeader(out, &a.header, 8));
    EXPECT_EQ(static_cast<MMRESULT>(MMSYSERR_INVALPARAM), waveOutSetPlaybackRate(out, 0));
    Write(out, a);
    // The clock has not moved since the first write, so the header is still in the queue and
    // cannot enter it twice.
    EXPECT_EQ(static_cast<MMRESULT>(WAVERR_STILLPLAYING), waveOutWrite(out, &a.header, sizeof(WAVEHDR)));
    // On the standing clock the buffer would never end, and the close would be refused while it is
    // queued.
    waveOutReset(out);
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(out));
}

TEST_F(WaveAudioTest, InputRecordsThePatternOnceStartedBufferByBuffer) {
    WAVEFORMATEX format = Format(8000, 2);
    HWAVEIN in = nullptr;
    ASSERT_EQ(MMSYSERR_NOERROR, waveInOpen(&in, 1, &format, reinterpret_cast<DWORD_PTR>(&Done::Proc),
                                           reinterpret_cast<DWORD_PTR>(&done), CALLBACK_FUNCTION));
    // A frame of two 16-bit channels is 4 bytes, so 320 bytes are 80 frames, and 8000 Hz gives 8
    // frames a millisecond.
    Buffer a(320, 0), b(320, 0); // 80 frames, 10 ms each
    for (Buffer* x : {&a, &b}) {
        ASSERT_EQ(MMSYSERR_NOERROR, waveInPrepareHeader(in, &x->header, sizeof(WAVEHDR)));
        ASSERT_EQ(MMSYSERR_NOERROR, waveInAddBuffer(in, &x->header, sizeof(WAVEHDR)));
    }
    Clock::Advance(50); // not started: nothing is recorded
    ASSERT_EQ(MMSYSERR_NOERROR, waveInStart(in));
    Clock::Advance(10);
    ASSERT_TRUE(Eventually([&] { return done.Count(WIM_DATA) == 1; }));
    EXPECT_EQ(320u, a.header.dwBytesRecorded);
    EXPECT_EQ(0u, b.header.dwBytesRecorded);
    Clock::Advance(10);
    ASSERT_TRUE(Eventually([&] { return done.Count(WIM_DATA) == 2; }));
    // Each buffer holds 160 samples, so b goes in behind a and the loop below can check both as
    // one run.
    std::vector<int16_t> samples(320);
    std::memcpy(samples.data(), a.bytes.data(), 320);
    std::memcpy(samples.data() + 160, b.bytes.data(), 320);
    // Frames count from 1: samples 0 and 1 are 1, and sample 160, the first of b, is 81, so
    // nothing is lost between buffers. The 50 ms before the start do not count, or a would begin
    // with 401.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(static_cast<int16_t>(1 + i / 2), samples[i]) << i; // both channels carry the frame's number

    // Queued while the clock stands still, so the reset returns it with no bytes recorded, as the
    // third WIM_DATA.
    Buffer c(320, 0);
    waveInPrepareHeader(in, &c.header, sizeof(WAVEHDR));
    waveInAddBuffer(in, &c.header, sizeof(WAVEHDR));
    EXPECT_EQ(static_cast<MMRESULT>(WAVERR_STILLPLAYING), waveInClose(in));
    ASSERT_EQ(MMSYSERR_NOERROR, waveInReset(in));
    EXPECT_EQ(3u, done.Count(WIM_DATA));
    EXPECT_EQ(0u, c.header.dwBytesRecorded);
    EXPECT_EQ(MMSYSERR_NOERROR, waveInClose(in));
}

TEST_F(WaveAudioTest, ARegisteredDriverStandsForItsDeviceNumberUntilUnregistered) {
    // The device owns the sink, so the byte count lives outside it and is reached by pointer. It
    // is atomic because the test thread polls it while the driver thread plays.
    struct Sink : velmora::WaveSink {
        std::atomic<size_t>* played;
        explicit Sink(std::atomic<size_t>* p) : played(p) {}
        void Play(const BYTE*, size_t size) override { *played += size; }
    };
    std::atomic<size_t> played{0};
    // The factory keeps a reference to the local counter, so the driver must be unregistered
    // before this test returns.
    WaveDevices::RegisterOutput(3, [&](const WAVEFORMATEX&) { return std::make_unique<Sink>(&played); });
    HWAVEOUT out = OpenOut(Format(8000, 1), 3);
    Buffer a(160, 'a');
    Write(out, a);
    Clock::Advance(10);
    ASSERT_TRUE(Eventually([&] { return played == 160; }));
    ASSERT_TRUE(Eventually([&] { return done.Count(WOM_DONE) == 1; }));
    // The device is closed before its driver is unregistered, so no sink of the test is left in
    // use.
    waveOutClose(out);
    WaveDevices::Unregister(true, 3);
    // With the driver gone the number falls back to a setting: device 3 reports "file", though the
    // fixture sets up output 1 only.
    EXPECT_EQ("file", WaveDevices::Setting(true, 3));
}

// The owner closes the device as soon as its last buffer is back, while the driver thread is still
// on its way out of the callback: the close must find the driver thread and end it.
TEST_F(WaveAudioTest, ACloseRightAfterTheLastCompletionEndsTheDevice) {
    // Signals that a buffer is back and then stays in the callback for a while, so that the
    // owner's close overlaps it.
    struct Last {
        std::atomic<bool> back{false};
        static void CALLBACK Proc(HANDLE, UINT message, DWORD_PTR self, DWORD_PTR, DWORD_PTR) {
            // Open and close messages are left out, so the flag stands for a returned buffer and
            // nothing else.
            if (message != WOM_DONE && message != WIM_DATA)
                return;
            // Set before the wait below, so the owner can go on while this callback still runs.
            // The object is not touched after this, as it lives in the loop body of the test and
            // goes once the owner has closed.
            reinterpret_cast<Last*>(self)->back = true;
            // Still busy in the callback when the owner, which looks every millisecond, goes on.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
            while (std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
    };
    std::promise<void> closed;
    // A close that hangs would block the test thread, so another thread ends the process. The 60
    // seconds cover all the runs together, not one close.
    std::thread watchdog([done = closed.get_future()] {
        if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            std::fprintf(stderr, "a close never returned\n");
            std::_Exit(1);
        }
    });
    const WAVEFORMATEX format = Format(8000, 1);
    // Whether the close meets the callback still running depends on thread timing, hence many
    // runs.
    for (int run = 0; run < 200; ++run) {
        Last last;
        HWAVEOUT out = nullptr;
        ASSERT_EQ(MMSYSERR_NOERROR, waveOutOpen(&out, 1, &format, reinterpret_cast<DWORD_PTR>(&Last::Proc),
                                                reinterpret_cast<DWORD_PTR>(&last), CALLBACK_FUNCTION));
        // 16 bytes are 8 mono frames, 1 ms at 8000 Hz, so the single step of the clock finishes
        // the buffer.
        Buffer b(16, 'x');
        Write(out, b);
        Clock::Advance(1);
        ASSERT_TRUE(Eventually([&] { return last.back.load(); }));
        // Tries again as long as the device still counts the buffer as playing. Any other result
        // ends the loop.
        while (waveOutClose(out) == WAVERR_STILLPLAYING) {
        }
        // The input device likewise.
        Last recorded;
        HWAVEIN in = nullptr;
        ASSERT_EQ(MMSYSERR_NOERROR, waveInOpen(&in, 1, &format, reinterpret_cast<DWORD_PTR>(&Last::Proc),
                                               reinterpret_cast<DWORD_PTR>(&recorded), CALLBACK_FUNCTION));
        Buffer r(16, 0);
        ASSERT_EQ(MMSYSERR_NOERROR, waveInPrepareHeader(in, &r.header, sizeof(WAVEHDR)));
        ASSERT_EQ(MMSYSERR_NOERROR, waveInAddBuffer(in, &r.header, sizeof(WAVEHDR)));
        ASSERT_EQ(MMSYSERR_NOERROR, waveInStart(in));
        Clock::Advance(1);
        ASSERT_TRUE(Eventually([&] { return recorded.back.load(); }));
        while (waveInClose(in) == WAVERR_STILLPLAYING) {
        }
    }
    // Releases the watchdog, which must be joined because destroying a running std::thread ends
    // the program.
    closed.set_value();
    watchdog.join();
}

// A call on one thread holds its device when a close comes on another: the close takes the handle away
// at once, but ends the device only once the call has left it.
TEST_F(WaveAudioTest, ACloseWaitsForTheCallsUnderWayOnItsDevice) {
    using velmora::WaveCallWatch;
    const WAVEFORMATEX format = Format(8000, 1);
    // Handles are passed as plain HANDLEs so that one body can run the output and the input device
    // through the same steps.
    const struct {
        const char* name;
        UINT closeMessage;
        std::function<HANDLE()> open;
        std::function<MMRESULT(HANDLE)> call;
        std::function<MMRESULT(HANDLE)> close;
    } cases[] = {
        {"out", WOM_CLOSE, [&] { return static_cast<HANDLE>(OpenOut(format)); },
         [](HANDLE h) { return waveOutSetVolume(static_cast<HWAVEOUT>(h), 0x12345678); },
         [](HANDLE h) { return waveOutClose(static_cast<HWAVEOUT>(h)); }},
        {"in", WIM_CLOSE,
         [&] {
             HWAVEIN in = nullptr;
             EXPECT_EQ(MMSYSERR_NOERROR, waveInOpen(&in, 1, &format, reinterpret_cast<DWORD_PTR>(&Done::Proc),
                                                    reinterpret_cast<DWORD_PTR>(&done), CALLBACK_FUNCTION));
             return static_cast<HANDLE>(in);
         },
         [](HANDLE h) { return waveInStart(static_cast<HWAVEIN>(h)); },
         [](HANDLE h) { return waveInClose(static_cast<HWAVEIN>(h)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE device = c.open();
        ASSERT_TRUE(device);
        // The call's thread stores its own id here before it calls, and the watch reads it from
        // whichever thread reaches a watched point, hence the atomic.
        std::atomic<std::thread::id> caller{};
        std::atomic<bool> held{false}, closeWaits{false};
        // The call stays where it holds its device until the close has waited for it or has ended.
        WaveCallWatch::Set([&](WaveCallWatch::Point point) {
            // Comes from the closing thread. The flag lets the held call below go on, and the
            // close can then finish.
            if (point == WaveCallWatch::Point::CloseWaits) {
                closeWaits = true;
            } else if (std::this_thread::get_id() == caller.load()) {
                held = true;
                // The close message is the second way out: a close that did not wait would send
                // it, and the test then fails on its checks instead of holding the call until the
                // time runs out.
                EXPECT_TRUE(Eventually([&] { return closeWaits || done.Count(c.closeMessage) > 0; }));
            }
        });
        MMRESULT called = MMSYSERR_ERROR;
        bool closedAfterTheCall = false;
        std::thread call([&] {
            caller = std::this_thread::get_id();
            called = c.call(device);
            closedAfterTheCall = done.Count(c.closeMessage) == 0;
        });
        // The close may start only once the call has its device. If it came first, the call would
        // find an invalid handle and nothing would be tested.
        ASSERT_TRUE(Eventually([&] { return held.load(); }));
        EXPECT_EQ(MMSYSERR_NOERROR, c.close(device));
        call.join();
        // The watch refers to locals of this pass of the loop, so it is taken away before they go,
        // and after the join so that no call is still inside it.
        WaveCallWatch::Set(nullptr);
        EXPECT_EQ(MMSYSERR_NOERROR, called);
        EXPECT_TRUE(closedAfterTheCall);
        EXPECT_EQ(1u, done.Count(c.closeMessage));
        // The first close used up the handle, so a second one is refused and sends no further
        // message.
        EXPECT_EQ(static_cast<MMRESULT>(MMSYSERR_INVALHANDLE), c.close(device));
    }
}

TEST(WaveFileSource, TakesTheSamplesOfARiffFileOrTheWholeFile) {
    auto bytes = [](const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); };
    // The lengths are given because the size field holds zero bytes, at which a plain literal
    // would end. The body is just sixteen letters, which the reader has to step over to reach the
    // data.
    const std::string fmt = std::string("fmt ") + std::string("\x10\0\0\0", 4) + std::string(16, 'f');
    const struct {
        std::string contents, samples;
    } cases[] = {
        {"raw bytes", "raw bytes"},
        {std::string("RIFF\0\0\0\0WAVE", 12) + fmt + std::string("data\4\0\0\0abcd", 12), "abcd"},
        // A data chunk longer than the file: what there is.
        {std::string("RIFF\0\0\0\0WAVE", 12) + std::string("data\xFF\0\0\0ab", 10), "ab"},
        // A chunk size past the end, before any data: no samples rather than a read beyond.
        {std::string("RIFF\0\0\0\0WAVE", 12) + std::string("LIST\xFF\xFF\xFF\xFFxx", 10), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytes(c.samples), velmora::WaveFile::Samples(bytes(c.contents))) << c.samples;
}

TEST(WaveResample, PlaysFasterByDroppingInterpolatedFramesAndKeepsThePositionAcrossCalls) {
    const int16_t mono[] = {0, 100, 200, 300, 400, 500};
    // The place of the next output frame in input frames, fraction included. Resample moves it on
    // and leaves what reaches past the input for the next call.
    double position = 0;
    EXPECT_EQ((std::vector<int16_t>{0, 100, 200, 300, 400, 500}),
              velmora::AlsaWave::Resample(mono, 6, 1, 1.0, &position));
    position = 0;
    // Frames are taken at 0, 1.5, 3 and 4.5. The one at 1.5 lies halfway between 100 and 200 and
    // gives 150. The next would be at 6, exactly the input's length, so 0 is left over.
    EXPECT_EQ((std::vector<int16_t>{0, 150, 300, 450}),
              velmora::AlsaWave::Resample(mono, 6, 1, 1.5, &position));
    EXPECT_DOUBLE_EQ(0.0, position);
    position = 0;
    const int16_t stereo[] = {0, 10, 100, 110, 200, 210};
    // Position and step count whole frames, so left and right stay together: frames 0 and 2 are
    // taken, and the next at 4 lies 1 past the three given.
    EXPECT_EQ((std::vector<int16_t>{0, 10, 200, 210}),
              velmora::AlsaWave::Resample(stereo, 3, 2, 2.0, &position));
    EXPECT_DOUBLE_EQ(1.0, position); // the next call starts one frame in

    int16_t samples[] = {1000, 1000, -1000, -1000};
    // Works on the samples in place. The low word scales the left channel, where 0xFFFF leaves
    // 1000 unchanged, and the high word the right.
    velmora::AlsaWave::ApplyVolume(samples, 4, 2, 0x0000FFFF); // left full, right silent
    EXPECT_EQ((std::vector<int16_t>{1000, 0, -1000, 0}), std::vector<int16_t>(samples, samples + 4));
}

} // namespace
