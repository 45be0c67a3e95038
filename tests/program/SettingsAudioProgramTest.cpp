// The audio and equaliser settings of a running shell, driven from outside: the steering-wheel key query
// against the simulated MCU (with settings given before the shell started), the key click, the audio
// switches and sliders, the balance and fader pad, the volume the controller takes or refuses, and the
// equaliser's blocks in the simulated DSP.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "settings/PeakingBlock.h"
#include "SettingsAudioProgramFixture.h"

namespace {

// Two hex digits, as mcu frames shows a value.
std::string Hex(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

// Where a slider of 0..most over x 574-774 has its thumb at value.
int ThumbX(int value, int most) {
    return 574 + 200 * value / most;
}

} // namespace

TEST_F(SettingsAudioProgram, TheKeyQueryAndTheAudioControlsReachTheMcuAndARefusedVolumeSnapsBack) {
    // Given before the shell starts: kept under the root for the simulated MCU.
    ASSERT_EQ(SimCode(root, "mcu stw silent"), 0);
    ASSERT_EQ(SimCode(root, "mcu stw key 33 20"), 0);
    ASSERT_NE(SimCode(root, "mcu stw key 45 20"), 0) << "no such key";
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "bKeyBeep", "dword", "1"}), 0);
    // A media volume of its own, and navigation speech on, so that a prompt can be started.
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "dwVolMedia", "dword", "12"}), 0);
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "dwVolGPS", "dword", "8"}), 0);
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "idNaviSpeechConfig", "dword", "1"}), 0);
    ASSERT_TRUE(StartShell(root, {}, "200"));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
    // The silent MCU leaves the first query unanswered: it is asked again and again.
    ASSERT_TRUE(Eventually([&] { return Received("B8", "20") >= 3; }));
    EXPECT_EQ(Received("B8", "21"), 0u);
    ASSERT_EQ(Sim(root, "mcu stw answer"), "");
    ASSERT_TRUE(Eventually([&] { return Received("B8", "2C") == 1; })) << "every key to HOME";
    EXPECT_EQ(Received("B8", "21"), 1u);
    EXPECT_EQ(Received("B8", "2D"), 0u) << "nothing above HOME";
    // The MCU takes the unit's table (item 12 = 1): a root without the folder gets the default file,
    // which goes to the MCU whole; item 180 then changes its network number.
    Sim(root, "mcu frames clear");
    ASSERT_EQ(Sim(root, "mcu set 12 1"), "");
    ASSERT_EQ(Sim(root, "mcu state"), "");
    const std::string file = root + "/ResidentFlash/STW/STWData.dat";
    ASSERT_TRUE(Eventually([&] {
        return Received("6D") + Received("6E") + Received("6F") + Received("70") + Received("71") == 38;
    }));
    // The default record: status and resistance 0, then code, not learned (255) and line 3 for each of
    // the twelve keys, in the file and in the table the MCU took.
    std::string record(2, '\0'), table = "status 0\nresistance 0\n";
    for (int code = 32; code <= 43; ++code) {
        record += {static_cast<char>(code), '\xFF', '\x03'};
        table += "key " + std::to_string(code) + " 255 3\n";
    }
    EXPECT_EQ(ReadFile(file), record);
    EXPECT_EQ(Sim(root, "mcu stw table"), table);
    ASSERT_EQ(Sim(root, "mcu item 180 5"), "");
    EXPECT_TRUE(Eventually([&] { return ReadFile(file).size() == 38 && ReadFile(file)[0] == 5; }));
    // The audio page: with key beep on a tap clicks; the loudness switch sends loudness and volume.
    // Pages switch once the shell has loaded its modules.
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnLoadModules]: end"));
    ASSERT_EQ(Sim(root, "page 0xaffff 2"), "");
    ASSERT_TRUE(Logged("->0xaffff]"));
    Settled();
    Sim(root, "mcu frames clear");
    Tap(760, 120);
    ASSERT_TRUE(Eventually([&] { return Received("2C", "01") == 1; })) << "loudness on";
    EXPECT_GE(Received("2F"), 1u) << "the volume with it";
    EXPECT_GE(Received("75"), 1u) << "the click";
    // Key beep off: the next tap sends its command without a click.
    Tap(700, 40);
    Sim(root, "mcu frames clear");
    Tap(700, 120);
    ASSERT_TRUE(Eventually([&] { return Received("2C", "00") == 1; })) << "loudness off";
    EXPECT_EQ(Received("75"), 0u) << "no click";

    // The subwoofer from the MCU's 7: a drag sends each value it passes, and the MCU keeps the last.
    Sim(root, "mcu frames clear");
    Drag(ThumbX(7, 14), 200, ThumbX(11, 14), 200, 4);
    for (int level = 8; level <= 11; ++level)
        EXPECT_EQ(Received("34", Hex(level)), 1u) << "subwoofer " << level;
    EXPECT_EQ(Sim(root, "mcu get 50"), "11\n");

    // A media-volume drag: each value goes to the MCU as its volume, and the last one is stored.
    Sim(root, "mcu frames clear");
    ASSERT_NO_FATAL_FAILURE(Drag(ThumbX(12, 32), 360, ThumbX(16, 32), 360, 4));
    for (int volume = 13; volume <= 16; ++volume)
        EXPECT_GE(Received("2F", Hex(volume)), 1u) << "volume " << volume;
    EXPECT_TRUE(Stored("dwVolMedia", "(16)")) << Setting("dwVolMedia");
    // During a navigation prompt the controller refuses it: the thumb snaps back, nothing is sent or
    // stored.
    ASSERT_EQ(Sim(root, "speech on"), "");
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnSpeechStart]: m_bSpeechOn[1]"));
    const std::vector<uint8_t> before = Settled();
    Sim(root, "mcu frames clear");
    ASSERT_NO_FATAL_FAILURE(Drag(ThumbX(16, 32), 360, ThumbX(22, 32), 360, 6));
    EXPECT_EQ(Differing(before, Settled(), 560, 335, 790, 385), 0) << "the media row as before";
    for (int volume = 17; volume <= 22; ++volume)
        EXPECT_EQ(Received("2F", Hex(volume)), 0u) << "volume " << volume;
    ASSERT_EQ(Sim(root, "speech off"), "");
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnSpeechTerminate]"));
    // So does reverse gear, engaged while a finger holds the thumb: the camera goes, the thumb stays.
    Sim(root, "mcu frames clear");
    ASSERT_EQ(Sim(root, "touch down " + std::to_string(ThumbX(16, 32)) + " 360"), "");
    ASSERT_EQ(Sim(root, "reverse on"), "");
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnReverseModeChange]: bReverse:1"));
    for (int volume = 18; volume <= 22; volume += 2)
        ASSERT_EQ(Sim(root, "touch move " + std::to_string(ThumbX(volume, 32)) + " 360"), "");
    ASSERT_EQ(Sim(root, "touch up " + std::to_string(ThumbX(22, 32)) + " 360"), "");
    ASSERT_EQ(Sim(root, "reverse off"), "");
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::OnReverseModeChange]: bReverse:0"));
    // Once the camera's black is gone.
    EXPECT_TRUE(Eventually([&] { return Differing(before, Screen(), 560, 335, 790, 385) == 0; }))
        << "the media row as before";
    for (int volume = 17; volume <= 22; ++volume)
        EXPECT_EQ(Received("2F", Hex(volume)), 0u) << "volume " << volume;

    // The pad, scrolled into view: its right arrow moves the balance one step and keeps the fader.
    ScrollToEnd(true);
    Settled();
    Sim(root, "mcu frames clear");
    Tap(608, 320);
    EXPECT_TRUE(Eventually([&] { return Received("30", "08") == 1 && Received("31", "07") == 1; }))
        << Sim(root, "mcu frames");
    QuitShell();
    EXPECT_TRUE(Contains(Setting("bKeyBeep"), "dword  0x00000000 (0)")) << "stored";
    EXPECT_TRUE(Contains(Setting("dwVolMedia"), "(16)")) << "the refused drag stored nothing";
}

namespace {

// The ten bands' 30-byte peaking blocks in the DSP's parameter RAM (at 186 + 10 * band), as `dsp param`
// lists them; empty while a band has none.
std::string EqBlocks(const std::string& param) {
    std::string blocks;
    for (int band = 0; band < 10; ++band) {
        char address[32];
        std::snprintf(address, sizeof address, "block 0x%04X 30: ", 186 + 10 * band);
        const size_t at = param.find(address);
        if (at == std::string::npos)
            return "";
        blocks += param.substr(at, param.find('\n', at) - at + 1);
    }
    return blocks;
}

// One band's block as `dsp param` and `dsp log` show its bytes.
std::string BlockBytes(int band, double gain, double q) {
    std::string bytes;
    for (uint8_t b : PeakingBlock(kPeakingCentres[band], gain, q))
        bytes += " " + Hex(b);
    return bytes;
}

// The ten blocks a curve gives, as EqBlocks lists them.
std::string CurveBlocks(const double (&gains)[10], const double (&q)[10]) {
    std::string blocks;
    for (int band = 0; band < 10; ++band) {
        char address[32];
        std::snprintf(address, sizeof address, "block 0x%04X 30:", 186 + 10 * band);
        blocks += address + BlockBytes(band, gains[band], q[band]) + "\n";
    }
    return blocks;
}

// The blocks `dsp log` shows written to band's address, in order.
std::vector<std::string> BandWrites(const std::string& log, int band) {
    char address[32];
    std::snprintf(address, sizeof address, " 0x%04X 30:", 186 + 10 * band);
    std::vector<std::string> writes;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (const size_t at = line.find(address); at != std::string::npos)
            writes.push_back(line.substr(at + std::strlen(address)));
    return writes;
}

// The slider gain of each position 0..14, in dB.
const double kGainPerPosition[15] = {-9, -8, -6.5, -5.5, -3.5, -2.5, -1, 0, 1, 2.5, 3.5, 5.5, 6.5, 8, 9};
const double kFlat[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const double kQOne[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

} // namespace

TEST_F(SettingsAudioProgram, APresetFromTheWheelIsHeardStoredAndAppliedAtTheNextStart) {
    // A stored type past the presets starts clean: Close is applied.
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "iEQType", "dword", "9"}), 0);
    ASSERT_TRUE(StartShell(root, {}, "200"));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
    const std::string close = CurveBlocks(kFlat, kQOne);
    std::string blocks;
    EXPECT_TRUE(Eventually([&] { return (blocks = EqBlocks(Sim(root, "dsp param"))) == close; })) << blocks;
    ASSERT_EQ(Sim(root, "page 0xaffff 27"), "");
    ASSERT_TRUE(Logged("MSG:PanelSettingAudioEQ::OnEnterPanel"));
    Settled();
    const size_t mark = ShellLog().size();
    Tap(733, 430); // two names right of the middle, past User
    ASSERT_TRUE(LoggedAfter(mark, "CPanelSettingAudioEQ::SetEQType  "));
    const int preset = std::atoi(ShellLog().c_str() + ShellLog().find("SetEQType  ", mark) + 11);
    EXPECT_EQ(preset, 2) << "Pop";
    const double popGains[10] = {0, 2, 3, 8, 0, -4, 0, 2, 8, 2};
    const double popQ[10] = {1.414f, 1, 0.707f, 0.707f, 1, 0.707f, 1, 0.707f, 0.707f, 1};
    const std::string chosen = CurveBlocks(popGains, popQ);
    EXPECT_TRUE(Eventually([&] { return (blocks = EqBlocks(Sim(root, "dsp param"))) == chosen; })) << blocks;
    EXPECT_EQ(Sim(root, "dsp errors"), "");
    QuitShell();
    EXPECT_TRUE(Contains(Setting("iEQType"), "(" + std::to_string(preset) + ")")) << Setting("iEQType");
    // The next start's DSP gets the stored curve.
    ASSERT_TRUE(StartShell(root, {}, "200"));
    EXPECT_TRUE(Eventually([&] { return EqBlocks(Sim(root, "dsp param")) == chosen; }));
    QuitShell();
}

// A band drag from Rock: one block a value the thumb passes, with the slider's gain and Q 1; the User
// curve takes Rock's positions with the moved band, all ten stored, and the next start applies it once
// the codec is up.
TEST_F(SettingsAudioProgram, ABandDragIsHeardValueByValueAndTheNextStartAppliesTheUserCurve) {
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "iEQType", "dword", "7"}), 0);
    ASSERT_TRUE(StartShell(root, {}, "200"));
    ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
    ASSERT_TRUE(Logged("MSG:[CPanelSettingAudioEQ::RestoreGEQSetting]: iEQType[7]"));
    ASSERT_TRUE(Eventually([&] { return !EqBlocks(Sim(root, "dsp param")).empty(); }));
    ASSERT_EQ(Sim(root, "page 0xaffff 27"), "");
    ASSERT_TRUE(Logged("MSG:PanelSettingAudioEQ::OnEnterPanel"));
    Settled();
    ASSERT_EQ(Sim(root, "dsp log clear"), "");
    // Band 3 (250 Hz, x 401) shows Rock's position 11; the sliders run from 0 at y 320 to 14 at y 120.
    const auto y = [](int position) { return 320 - 200 * position / 14; };
    ASSERT_NO_FATAL_FAILURE(Drag(401, y(11), 401, y(8), 6));
    std::vector<std::string> want;
    for (int position : {10, 9, 8})
        want.push_back(BlockBytes(3, kGainPerPosition[position], 1.0));
    EXPECT_TRUE(Eventually([&] { return BandWrites(Sim(root, "dsp log"), 3) == want; }))
        << Sim(root, "dsp log");
    for (int band : {0, 1, 2, 4, 5, 6, 7, 8, 9})
        EXPECT_TRUE(BandWrites(Sim(root, "dsp log"), band).empty()) << "band " << band;
    EXPECT_EQ(Sim(root, "dsp errors"), "");
    EXPECT_TRUE(Stored("iEQType", "(1)")) << Setting("iEQType");
    EXPECT_TRUE(Stored("iGEQ", "binary  07 0b 0b 08 0b 07 01 0b 0d 07")) << Setting("iGEQ");
    QuitShell();
    // The next start gives the DSP the User curve: each band's gain from its position, Q 1.
    const int positions[10] = {7, 11, 11, 8, 11, 7, 1, 11, 13, 7};
    double gains[10];
    for (int band = 0; band < 10; ++band)
        gains[band] = kGainPerPosition[positions[band]];
    // With a DSP that does not answer as an AK7738 no block goes out until the codec is up, at the next
    // power-on.
    ASSERT_EQ(Sim(root, "dsp id 0"), "");
    ASSERT_TRUE(StartShell(root, {}, "200"));
    ASSERT_TRUE(Logged("checkDeciceID failed!!! nRetryCount=4"));
    EXPECT_EQ(EqBlocks(Sim(root, "dsp param")), "");
    EXPECT_FALSE(ShellLogged("CPanelSettingAudioEQ::RestoreGEQSetting")) << "not applied yet";
    ASSERT_EQ(Sim(root, "dsp id 0x38"), "");
    ASSERT_TRUE(Eventually([&] {
        Sim(root, "mcu item 5 3");
        return Sim(root, "audio").find("power 3 ") != std::string::npos;
    }));
    ASSERT_EQ(Sim(root, "mcu item 5 1"), "");
    std::string blocks;
    EXPECT_TRUE(Eventually([&] {
        return (blocks = EqBlocks(Sim(root, "dsp param"))) == CurveBlocks(gains, kQOne);
    })) << blocks;
    QuitShell();
}
