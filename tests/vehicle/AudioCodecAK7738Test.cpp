// The AK7738 codec driver and its front end against the simulated DSP and a pty MCU.
#include <cmath>

#include "CodecFixture.h"
#include "vehicle/AspAK7738.h"

TEST_F(CodecTest, StartUpRaisesTheOutputGains) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Logged("++++CAudioCodec::IniCodec, bRet=1+++++\r\n")) << Log();
    EXPECT_TRUE(Logged("MSG:[CAudioCodecAK7738::codec_Ini]: DAC add 3 db\r\n"));
    // The register number is streamed into the message so that a failure names which of the four
    // is wrong.
    for (int reg : {0x68, 0x69, 0x6A, 0x6B})
        EXPECT_EQ(Chip().Register(static_cast<uint16_t>(reg)), 0x12) << reg;
    EXPECT_TRUE(m_codec->codec_IsCodecConfigFinished());
}

// Mended: every start made a new DSP driver; after a failed one the next could not open the port,
// so the DSP never started.
TEST_F(CodecTest, FailedStartIsRetriedOnTheSameDriver) {
    // The id 0 makes the device check fail on all its attempts, so the codec exists but its start
    // does not complete.
    Chip().SetDeviceId(0);
    int opens = m_port->Opens();
    EXPECT_FALSE(Start());
    EXPECT_TRUE(Logged("checkDeciceID failed!!! nRetryCount=4"));
    EXPECT_TRUE(Logged("++++CAudioCodec::IniCodec, bRet=0+++++\r\n"));
    // After a failed start the setters must refuse and return FALSE instead of writing to a DSP
    // that was not set up.
    EXPECT_FALSE(m_codec->codec_SetEQBand(3, 7));
    EXPECT_TRUE(
        Logged("ERR:[CAudioCodecAK7738::codec_SetEQBand]: Point is NULL or m_bInit:0 is FALSE!!!\r\n"));
    EXPECT_FALSE(m_codec->codec_SetMainVol(10));
    // The pointer is taken after the failed start. Finding the same one after the good start, with
    // the port opened only once in all, proves that the driver was kept.
    CAspAK7738* asp = m_codec->GetAsp();
    Chip().SetDeviceId(0x38);
    EXPECT_TRUE(Start());
    EXPECT_EQ(m_codec->GetAsp(), asp);
    EXPECT_EQ(m_port->Opens(), opens + 1);
    EXPECT_EQ(Chip().Register(0x68), 0x12);
}

TEST_F(CodecTest, MainVolumeGoesToTheMcuWithLoudness) {
    ASSERT_TRUE(Start());
    // Reading the commands also removes them, so this drops what the start sent and the lists
    // below begin with the loudness change.
    McuCommands();
    m_codec->codec_SetLoudness(TRUE);
    // Switching loudness on sends the current volume 0 again. Then 20 goes out as 25, 0 stays 0
    // and 30 becomes 32. Switching it off sends the plain 30, which completes the five values.
    for (int volume : {20, 0, 30})
        m_codec->codec_SetMainVol(volume);
    m_codec->codec_SetLoudness(FALSE);
    auto commands = McuCommands();
    EXPECT_EQ(Values(commands, 47), (std::vector<int>{0, 25, 0, 32, 30}));
    EXPECT_EQ(Values(commands, 44), (std::vector<int>{1, 0}));
}

TEST_F(CodecTest, TalkingMovesTheVolumeIntoTheDsp) {
    ASSERT_TRUE(Start());
    m_codec->codec_SetLoudness(TRUE);
    m_codec->codec_SetMainVol(12);
    McuCommands();
    // Status 3 turns loudness off at the MCU, sends it the fixed volume 22 and puts the user's 12
    // into DSP parameter 656 as 12 << 8 = 0x0C00.
    Run([&] { m_codec->SetHFStatus(3); });
    EXPECT_EQ(Param(657), 0x000100);
    EXPECT_EQ(Param(640), 0x080000);
    EXPECT_EQ(Param(656), 12 << 8);
    EXPECT_EQ(Chip().Register(0x29), 0x1F);
    // During a call a volume change goes to the DSP alone. The 9 appears in parameter 656, and the
    // list for command 47 below still holds only the 22.
    m_codec->codec_SetMainVol(9);
    EXPECT_EQ(Param(656), 9 << 8);
    auto talking = McuCommands();
    EXPECT_EQ(Values(talking, 44), (std::vector<int>{0}));
    EXPECT_EQ(Values(talking, 47), (std::vector<int>{22}));
    size_t before = Chip().Transfers().size();
    Run([&] { m_codec->SetHFStatus(3); });
    EXPECT_EQ(Chip().Transfers().size(), before); // the same status writes nothing
    // Going back to idle restores the routing registers and sends command 44 with 1, because
    // loudness was on before the call.
    Run([&] { m_codec->SetHFStatus(0); });
    EXPECT_EQ(Chip().Register(0x29), 0x13);
    EXPECT_EQ(Chip().Register(0x2A), 0x14);
    EXPECT_EQ(Values(McuCommands(), 44), (std::vector<int>{1}));
    EXPECT_TRUE(Logged("MSG:[CAudioCodecAK7738::codec_SetHFStatus]: # AspHFStatusIdle #\r\n"));
    EXPECT_TRUE(Chip().Errors().empty());
}

TEST_F(CodecTest, RadioAfterTvSoftMutesMedia) {
    ASSERT_TRUE(Start());
    // Counts all writes to parameter 77 since the chip's record began, start-up included. The
    // comparison gives 0 or 1, which is added to the sum.
    auto param77Writes = [&] {
        int n = 0;
        for (const auto& t : Chip().Transfers())
            n += t.command == 0x80 && t.address == 77;
        return n;
    };
    Run([&] { m_codec->RequestAudioBus(1, 0); });
    Run([&] { m_codec->RequestAudioBus(0, 0); });
    EXPECT_EQ(param77Writes(), 0);
    EXPECT_EQ(Chip().Register(0x66), 0x15);
    EXPECT_EQ(Param(76), 0x40);
    // Source 4 comes first because the mute depends on the source being left: going from 1 to 0
    // wrote nothing to parameter 77, while going from 4 to 0 writes it twice and ends at 0.
    Run([&] { m_codec->RequestAudioBus(4, 0); });
    EXPECT_EQ(Chip().Register(0x66), 0x17);
    Run([&] { m_codec->RequestAudioBus(0, 0); });
    EXPECT_EQ(param77Writes(), 2);
    EXPECT_EQ(Param(77), 0);
    EXPECT_TRUE(Logged("MSG:[CAudioCodecAK7738::codec_SelectAudioSrc]: Mute media softmute !!!\r\n"));
    Run([&] { m_codec->RequestAudioBus(11, 0); });
    EXPECT_EQ(Param(76), 0x10);
    // 255 is not a source that a release here could return, so the 0 checked below must have come
    // from ReleaseAudioBus.
    DWORD back = 255;
    Run([&] { back = m_codec->ReleaseAudioBus(11); });
    EXPECT_EQ(back, 0u);
}

TEST_F(CodecTest, EqualiserBlocksAndTheirChecks) {
    ASSERT_TRUE(Start());
    // Levels run from 0 to 14 and bands from 0 to 9, so each of these two calls is one past the
    // end in one argument.
    EXPECT_FALSE(m_codec->codec_SetEQBand(9, 15));
    EXPECT_FALSE(m_codec->codec_SetEQBand(10, 7));
    ASSERT_TRUE(m_codec->codec_SetEQBand(3, 7));
    // Band n starts at address 186 + 10 * n, so band 3 is at 216. Its 30 bytes are five
    // coefficients of six bytes each, which puts the last one at offset 24.
    auto block = Chip().Block(186 + 30);
    ASSERT_EQ(block.size(), 30u);
    // Flat: k4 = 1.0 is 0x400000 then 0.
    EXPECT_EQ((std::vector<uint8_t>(block.begin() + 24, block.end())),
              (std::vector<uint8_t>{0x40, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m_codec->GetEQBandLevel(3), 7);
    // The block the driver computes for 32 Hz, gain 6 and Q 0.7 must be the very bytes that reach
    // the chip for band 0. The result is checked before use because PeakingBlock can return
    // nothing.
    ASSERT_TRUE(m_codec->SetEQActual(0, 6.0f, 0.7f));
    auto expected = m_codec->GetAsp()->PeakingBlock(32, 6.0, 0.7f);
    ASSERT_TRUE(expected);
    EXPECT_EQ(Chip().Block(186), (std::vector<uint8_t>(expected->begin(), expected->end())));
    ASSERT_TRUE(m_codec->codec_SetBass(14));
    EXPECT_EQ(Chip().Block(126).size(), 30u);
    EXPECT_TRUE(Chip().Errors().empty());
}

// Mended: a Q of 0 or below, a value that is not finite, or a finite gain or Q so extreme that the
// filter is not, made NaN coefficients; a tone index past the 15 levels read past the table.
TEST_F(CodecTest, EqualiserRefusesValuesThatBreakTheFilter) {
    ASSERT_TRUE(Start());
    // Refusing is not enough: the transfer count is compared at the end to prove that no part of a
    // bad filter reached the chip.
    size_t before = Chip().Transfers().size();
    const float nan = std::nanf("");
    // The two gains of 13000 and -13000 are finite, so a check of the inputs for NaN and infinity
    // lets them through. They are caught only if the computed coefficients are checked as well.
    for (auto [gain, q] : {std::pair{3.0f, 0.0f},
                           {3.0f, -1.0f},
                           {nan, 1.0f},
                           {3.0f, nan},
                           {INFINITY, 1.0f},
                           {-13000.0f, 1.0f},
                           {13000.0f, 1.0f}})
        EXPECT_FALSE(m_codec->SetEQActual(2, gain, q)) << gain << " " << q;
    // The valid indices are 0 to 14. -1 and 15 are the nearest wrong ones on each side, and 1000
    // is far outside.
    for (int index : {-1, 15, 1000}) {
        EXPECT_FALSE(m_codec->SetBass(index));
        EXPECT_FALSE(m_codec->SetTreble(index));
    }
    EXPECT_EQ(Chip().Transfers().size(), before);
    EXPECT_TRUE(Logged("ERR:[CAudioCodecAK7738::codec_SetEQActual]: Param check failed!!!\r\n"));
}

TEST_F(CodecTest, BeepPlaysOnceAtATime) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(m_codec->codec_PlayBeep());
    // The clock has not been started yet, so the first beep cannot have finished and the second
    // request must be refused.
    EXPECT_FALSE(m_codec->codec_PlayBeep());
    StartClock();
    ASSERT_TRUE(Eventually([&] { return !m_codec->IsBeeping(); }));
    StopClock();
    EXPECT_EQ(Param(1), 0x000200);
    EXPECT_EQ(Param(292), 0);
    EXPECT_EQ(Param(301), 0);
    // Once the first beep has ended a new one is accepted, so the busy state does not stick.
    EXPECT_TRUE(m_codec->codec_PlayBeep());
}

TEST_F(CodecTest, DuckFadesDownAndBack) {
    ASSERT_TRUE(Start());
    m_codec->SetMainVolume(20, TRUE);
    McuCommands();
    StartClock();
    m_codec->DuckAudio(TRUE, TRUE, TRUE, -1, 5);
    ASSERT_TRUE(FadeEnds());
    // The fade moves only the applied volume. The user's setting stays at 20, and that is what the
    // restore goes back to.
    EXPECT_EQ(m_codec->GetAppliedMainVolume(), 0);
    EXPECT_EQ(m_codec->GetMainVolume(), 20);
    m_codec->DuckAudio(TRUE, TRUE, TRUE, -1, 5); // a second duck keeps the saved 20
    m_codec->DuckAudio(FALSE, TRUE, TRUE, -1, 5);
    ASSERT_TRUE(FadeEnds());
    StopClock();
    EXPECT_EQ(m_codec->GetAppliedMainVolume(), 20);
    // The fade sends one command per step: 19 down to 0, then 1 up to 20, 40 values in all. Any
    // extra command from the repeated duck would break the comparison.
    std::vector<int> down, up;
    for (int v = 19; v >= 0; --v)
        down.push_back(v);
    for (int v = 1; v <= 20; ++v)
        up.push_back(v);
    down.insert(down.end(), up.begin(), up.end());
    EXPECT_EQ(Values(McuCommands(), 47), down);
}

TEST_F(CodecTest, RestoreWhileSpeechHoldsTheBusGoesToHalf) {
    ASSERT_TRUE(Start());
    m_codec->SetMainVolume(20, TRUE);
    Run([&] { m_codec->RequestAudioBus(1, 0); });
    Run([&] { m_codec->RequestAudioBus(3, 0); });
    StartClock();
    m_codec->DuckAudio(TRUE, TRUE, FALSE, -1, 5);
    ASSERT_TRUE(FadeEnds());
    EXPECT_EQ(m_codec->GetAppliedMainVolume(), 0);
    // Source 3 still holds the bus, so the restore stops at half of the saved volume, 20 / 2 = 10,
    // and the codec goes on counting as ducked.
    m_codec->DuckAudio(FALSE, TRUE, FALSE, -1, 5);
    ASSERT_TRUE(FadeEnds());
    EXPECT_EQ(m_codec->GetAppliedMainVolume(), 10);
    EXPECT_TRUE(m_codec->IsDucked());
}

// Mended: a target set just as the fade thread ended was lost, and the volume stayed silent.
TEST_F(CodecTest, TargetSetAsTheFadeEndsIsReached) {
    ASSERT_TRUE(Start());
    // At volume 1 a fade is a single step, so the restore below often arrives just as the fade is
    // ending. A hundred rounds give that narrow moment many chances to occur.
    m_codec->SetMainVolume(1, TRUE);
    StartClock();
    for (int round = 0; round < 100; ++round) {
        m_codec->DuckAudio(TRUE, TRUE, FALSE, -1, 5);
        m_codec->DuckAudio(FALSE, TRUE, FALSE, -1, 5);
        ASSERT_TRUE(FadeEnds());
        ASSERT_EQ(m_codec->GetAppliedMainVolume(), 1) << round;
    }
}

TEST_F(CodecTest, ThreeThreadsLeaveNoProtocolError) {
    ASSERT_TRUE(Start());
    m_codec->SetMainVolume(20, TRUE);
    // With status 3 the volume is held in DSP parameter 656, so the fade writes to the same port
    // as the beep and the equaliser instead of to the MCU.
    Run([&] { m_codec->SetHFStatus(3); }); // the fade's volume goes into the DSP
    StartClock();
    m_codec->DuckAudio(TRUE, TRUE, TRUE, -1, 5);
    m_codec->codec_PlayBeep();
    // The test's own thread is the third writer. The remainders keep the band within 0 to 9 and
    // the level within 0 to 14, so no call is turned away by the range checks.
    for (int i = 0; i < 50; ++i)
        m_codec->codec_SetEQBand(i % 10, i % 15);
    ASSERT_TRUE(FadeEnds());
    ASSERT_TRUE(Eventually([&] { return !m_codec->IsBeeping(); }));
    StopClock();
    EXPECT_TRUE(Chip().Errors().empty()) << Chip().Errors().front();
    // The fade ran down to silence, and its last step must have reached the DSP despite the other
    // writers.
    EXPECT_EQ(Param(656), 0);
}

TEST_F(CodecTest, TeardownDuringAFadeAndABeep) {
    ASSERT_TRUE(Start());
    m_codec->SetMainVolume(30, TRUE);
    StartClock();
    // The last argument is 50 here instead of the 5 used elsewhere, so that the fade is still
    // under way when the codec is destroyed.
    m_codec->DuckAudio(TRUE, TRUE, TRUE, -1, 50);
    ASSERT_TRUE(m_codec->codec_PlayBeep());
    // Waits until the fade has taken at least one step while the beep is still playing, so the
    // teardown really meets both at work.
    ASSERT_TRUE(Eventually([&] { return m_codec->GetAppliedMainVolume() < 30 && m_codec->IsBeeping(); }));
    // The codec is destroyed while the clock still runs, and the clock is stopped only afterwards.
    // The test passes if the destructor returns with both activities unfinished.
    m_codec.reset();
    StopClock();
}
