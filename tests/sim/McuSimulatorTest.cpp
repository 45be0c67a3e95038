// The simulated MCU in its own process, talking to the shell's MCU link over a real pty.
#include <chrono>
#include <fstream>
#include <thread>

#include "sim/frame/SimulatorProcess.h"
#include "SimTestRoot.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/McuOwnerWindow.h"
#include "vehicle/McuStateItems.h"

using namespace velmora::sim;
using mcu_test::McuNote;

// Runs the simulated MCU in a process of its own and connects the shell's link to it, so that
// frames cross a real pty. Cli acts on the simulator's side, m_link on the shell's, and m_owner
// collects the messages the link sends to its window. Those notes add up during a test, so
// WaitNotes is given the running total until Clear starts the count again. As the bytes arrive in
// their own time, checks wait for a result before they compare it.
class McuSimulatorTest : public SimTestRoot {
protected:
    // The order matters: the base class prepares the root that the simulator starts on, the
    // simulator must run before the link opens its port, and the link needs the window's handle.
    void SetUp() override {
        SimTestRoot::SetUp();
        std::string error;
        ASSERT_TRUE(m_sim.Start(m_root, &error)) << error;
        m_owner = std::make_unique<mcu_test::McuOwnerWindow>();
        m_link = std::make_unique<CCommanderEx>();
        ASSERT_TRUE(m_link->Open(nullptr, nullptr, u"COM3:", CBR_115200, m_owner->Hwnd(), 248));
    }
    // Undoes the setup backwards: the link goes before the window whose handle it was given, and
    // the simulator stops once nothing is connected to it.
    void TearDown() override {
        m_link.reset();
        m_owner.reset();
        m_sim.Stop();
        SimTestRoot::TearDown();
    }

    void Ok(std::vector<std::string> words) {
        Result r = Cli(words);
        EXPECT_EQ(r.code, 0) << r.err;
    }
    // "mcu frames" once it shows want as its last line (the pty hands bytes on asynchronously).
    std::string LastFrameUntil(const std::string& want) {
        std::string last;
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60); // only against a hang
        while (last != want && std::chrono::steady_clock::now() < giveUp) {
            std::string out = Cli({"mcu", "frames"}).out;
            // Without the final newline, rfind finds the one before the last line; a single line
            // has none and is taken from 0.
            if (!out.empty())
                out.pop_back();
            last = out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
            if (last != want)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // After a timeout this is the last line seen, so the caller's comparison shows what came
        // instead.
        return last;
    }

    SimulatorProcess m_sim;
    std::unique_ptr<mcu_test::McuOwnerWindow> m_owner;
    std::unique_ptr<CCommanderEx> m_link;
};

TEST_F(McuSimulatorTest, AnswersTheHandshakeWithItsState) {
    Ok({"mcu", "set", "45", "21"});
    Ok({"mcu", "set", "0x05", "1"});
    EXPECT_EQ(Cli({"mcu", "get", "45"}).out, "21\n");
    ASSERT_TRUE(m_link->IniMCU());
    auto notes = m_owner->WaitNotes(1);
    // The whole package makes one note with wParam 0, and its item field carries item 45, here 21.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].message, static_cast<UINT>(WM_MSG_MCU_CMD));
    EXPECT_EQ(notes[0].wParam, 0u);
    EXPECT_EQ(notes[0].item, 21);
    EXPECT_EQ(m_link->GetItem(MCU_POWER_STATE), 1);
    EXPECT_TRUE(m_link->HasFullState());
    EXPECT_EQ(LastFrameUntil("handshake id 00 value 01 sum ok: F8 51 01 52"),
              "handshake id 00 value 01 sum ok: F8 51 01 52");
    Ok({"mcu", "set", "45", "30"}); // set alone sends nothing; "mcu state" sends the package
    Ok({"mcu", "state"});
    notes = m_owner->WaitNotes(2);
    // Two is the total so far: the set sent nothing, and the state package made the second note.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].wParam, 0u);
    EXPECT_EQ(notes[1].item, 30);
}

TEST_F(McuSimulatorTest, ItemsKeysAndCanMessagesReachTheLink) {
    Ok({"mcu", "item", "7", "1"});
    Ok({"mcu", "key", "0x0B"});
    // These are the message's bytes without the frame around them, and they arrive unchanged. D7
    // is the complement of 20 + 01 + 07 = 28.
    Ok({"mcu", "can", "2E", "20", "01", "07", "D7"});
    auto notes = m_owner->WaitNotes(4);
    // Three commands make four notes, because a key without a direction is pressed and released.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].wParam, MCU_ITEM_WPARAM(MCU_REVERSE_STATE));
    EXPECT_EQ(notes[0].item, 1);
    EXPECT_EQ(notes[1].wParam, MCU_ITEM_WPARAM(MCU_KEY));
    EXPECT_EQ(notes[1].item, 0x0B);
    EXPECT_EQ(notes[2].wParam, MCU_ITEM_WPARAM(MCU_KEY));
    EXPECT_EQ(notes[2].item, MCU_KEY_RELEASED);
    EXPECT_EQ(notes[3].message, static_cast<UINT>(WM_MSG_CANBUS_DATA));
    EXPECT_EQ(notes[3].canBus, (std::vector<BYTE>{0x2E, 0x20, 0x01, 0x07, 0xD7}));
    EXPECT_EQ(m_link->GetItem(MCU_REVERSE_STATE), 1);
    // Sending an item also stores it in the simulator, so a later get finds it.
    EXPECT_EQ(Cli({"mcu", "get", "7"}).out, "1\n");
}

TEST_F(McuSimulatorTest, BadFramesAreDroppedAndTheLinkFindsTheNextGoodOne) {
    // A full package with a bad sum whose payload begins with a good item frame.
    std::vector<std::string> badPackage{"mcu", "send", "F8", "71", "F8", "70", "06", "01", "07"};
    // The payload already has the five bytes of the inner item frame; 175 zeros bring it to 180.
    for (int i = 5; i < 180; ++i)
        badPackage.push_back("00");
    // The payload adds up to 0x176, so 76 would be the right sum.
    badPackage.push_back("55");
    Ok({"mcu", "send", "F8", "70", "05", "02", "08"}); // bad sum
    Ok({"mcu", "send", "00", "13", "F8", "42"});       // no frame at all
    Ok(badPackage);
    Ok({"mcu", "send", "F8", "70"}); // the item below arrives in two bursts
    Ok({"mcu", "send", "05", "01", "06"});
    auto notes = m_owner->WaitNotes(2);
    // Only two good frames are in all these bytes: the one inside the refused package, which the
    // link finds by searching on within it, and the one split in two.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].wParam, MCU_ITEM_WPARAM(MCU_PARKING_BRAKE));
    EXPECT_EQ(notes[0].item, 1);
    EXPECT_EQ(notes[1].wParam, MCU_ITEM_WPARAM(MCU_POWER_STATE));
    EXPECT_EQ(notes[1].item, 1);
    // A package with a bad sum must not count as the full state, although an item inside it was
    // taken.
    EXPECT_FALSE(m_link->HasFullState());
    Ok({"mcu", "item", "9", "3"}); // and it keeps going
    EXPECT_EQ(m_owner->WaitNotes(3).size(), 3u);
}

TEST_F(McuSimulatorTest, CommandsTheLinkSendsShowDecoded) {
    ASSERT_TRUE(m_link->SendCmd(0x2F, 20, FALSE));
    EXPECT_EQ(LastFrameUntil("command id 2F value 14 sum ok: F8 50 2F 14 43"),
              "command id 2F value 14 sum ok: F8 50 2F 14 43");
    // With their arrival times: the same lines after a time in ms, in the order they came.
    ASSERT_TRUE(m_link->SendCmd(0x30, 1, FALSE));
    // Waits until the second command is recorded, so that the two listings read next show the same
    // frames.
    LastFrameUntil("command id 30 value 01 sum ok: F8 50 30 01 31");
    std::istringstream timed(Cli({"mcu", "frames", "times"}).out), plain(Cli({"mcu", "frames"}).out);
    unsigned long long previous = 0;
    int lines = 0;
    for (std::string t, p; std::getline(timed, t) && std::getline(plain, p); ++lines) {
        size_t space = t.find(' ');
        ASSERT_NE(space, std::string::npos) << t;
        unsigned long long ms = std::stoull(t.substr(0, space));
        // Two frames may arrive within the same millisecond, so equal times are allowed.
        EXPECT_GE(ms, previous);
        previous = ms;
        EXPECT_EQ(t.substr(space + 1), p);
    }
    // The loop would also pass on empty listings, so the number of compared lines is checked as
    // well.
    EXPECT_GE(lines, 2);
    Ok({"mcu", "frames", "clear"});
    EXPECT_EQ(Cli({"mcu", "frames"}).out, "");
}

TEST_F(McuSimulatorTest, BadCommandsAreRefusedWithTheirUsage) {
    struct Case {
        std::vector<std::string> words;
        std::string err;
    } cases[] = {
        {{"mcu", "set", "45"}, "usage: mcu set ITEM VALUE"},
        {{"mcu", "set", "300", "1"}, "not a number 0..255: 300"},
        {{"mcu", "get"}, "usage: mcu get ITEM"},
        {{"mcu", "item", "0x94", "1"}, "item 0x94 has a frame of its own: use mcu send"},
        {{"mcu", "key", "50"}, "key code 50 means released"},
        {{"mcu", "key", "7", "sideways"}, "usage: mcu key CODE [down|up]"},
        {{"mcu", "can"}, "usage: mcu can HEX..."},
        {{"mcu", "state", "now"}, "usage: mcu state"},
        {{"mcu", "frames", "all"}, "usage: mcu frames [clear|times]"},
    };
    for (const auto& c : cases) {
        Result r = Cli(c.words);
        EXPECT_EQ(r.code, 1) << c.err;
        // The whole error text must match, the program's name and the final newline included.
        EXPECT_EQ(r.err, "velmora-sim: " + c.err + "\n");
    }
    // None of the refused commands may have sent anything to the link.
    EXPECT_TRUE(m_owner->Notes().empty());
}

// The tuner in velmora-simd: the air changed over the control channel, a scan walked on the
// daemon's own timer and reported to the link, the unit's knob.
TEST_F(McuSimulatorTest, TheTunerScansTheAirItIsGivenAndTheKnobTunes) {
    Result loaded = Cli({"radio", "load", m_root + "/none.txt"});
    EXPECT_NE(loaded.code, 0);
    {
        // The block closes the file at its end, so the text is written out before the simulator
        // loads it.
        std::ofstream air(m_root + "/air.txt");
        air << "fm 88100 70\nfm 101700 40 mono\n";
    }
    EXPECT_EQ(Cli({"radio", "load", m_root + "/air.txt"}).out, "2 stations\n");
    Ok({"radio", "add", "fm", "95300", "60", "regions=0,1"});
    Result bad = Cli({"radio", "add", "fm", "95300", "160"});
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.err.find("a level is 0..100: 160"), std::string::npos) << bad.err;
    // Listed by frequency and not in the order added, with stereo and regions=0 filled in where
    // the air file gave neither.
    EXPECT_EQ(Cli({"radio", "stations"}).out,
              "fm 88100 70 stereo regions=0\nfm 95300 60 stereo regions=0,1\nfm 101700 40 mono regions=0\n");
    ASSERT_TRUE(m_link->SendCmd(59, 1, FALSE));
    std::vector<std::pair<UINT, BYTE>> found;
    // Takes one note per round up to the end of the scan. The limit of 39 stops a scan that never
    // reports its end.
    for (int n = 1; n < 40; ++n) {
        auto notes = m_owner->WaitNotes(n);
        // The wait ran out; the comparison below then shows how far the scan came.
        if (notes.size() < static_cast<size_t>(n))
            break;
        // Two items may come in one wait: each is taken in its turn.
        const auto& note = notes[n - 1];
        // Taking off the wParam of item 0 leaves the item's number.
        found.push_back({static_cast<UINT>(note.wParam - MCU_ITEM_WPARAM(0)), note.item});
        // Item 9 at 0 ends the scan, which item 9 at 3 began.
        if (found.back() == std::pair<UINT, BYTE>{9, 0})
            break;
    }
    // Items 58 and 59 give each station in MHz and in steps of 10 kHz: 95300 kHz is 95 and 30.
    // Afterwards items 131 and 132 hold 88 and 10, the first station found, and item 56 holds 70,
    // its level in the air file.
    const std::vector<std::pair<UINT, BYTE>> want = {{9, 3},    {58, 88},  {59, 10}, {58, 95},
                                                     {59, 30},  {58, 101}, {59, 70}, {131, 88},
                                                     {132, 10}, {56, 70},  {19, 1},  {9, 0}};
    EXPECT_EQ(found, want);
    EXPECT_NE(Cli({"radio", "log"}).out.find("scan found fm 95300"), std::string::npos);
    // Starts the notes from zero, so the 5 awaited below counts only what the tuning sends.
    m_owner->Clear();
    Ok({"radio", "tune", "999"});
    auto notes = m_owner->WaitNotes(5);
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes[0].wParam, MCU_ITEM_WPARAM(129));
    EXPECT_EQ(notes[0].item, 1);
    // On AM the item holds the hundreds of kHz, so 999 gives 9, where FM had whole MHz.
    EXPECT_EQ(m_link->GetItem(131), 9);
    // These 24 characters end within the FM line: the band is now AM, and FM still keeps its 88.10
    // MHz.
    EXPECT_EQ(Cli({"radio", "status"}).out.substr(0, 24), "region 0\nband am\nfm 8810");
    Result outside = Cli({"radio", "tune", "70000"});
    EXPECT_NE(outside.code, 0);
    EXPECT_NE(outside.err.find("70000 kHz lies outside region 0's plan"), std::string::npos) << outside.err;
}
