// The phone screen in a running shell on the simulated host stack, tapped where the README says its
// controls are drawn: search lists the phone, a tap pairs it (the box's Yes), the connected phone opens
// the dial pad, which dials, the history page downloads the call log and calls back through its box,
// Download stores the phonebook, a contact with several numbers opens the popup, and the delete icon
// unpairs the phone and removes its ".pb" file. Each state's screen is compared with its reference frame.
#include <chrono>
#include <fstream>
#include <thread>

#include "BtProgramFixture.h"
#include "fixtures/ReferenceFrame.h"

namespace {

class PhoneScreenProgram : public BtProgram {
protected:
    bool Recorded(const std::string& record) {
        return Eventually([&] { return Records().find(record + "\n") != std::string::npos; });
    }
    void Tap(int x, int y) {
        Sim(root, "touch tap " + std::to_string(x) + " " + std::to_string(y));
        std::this_thread::sleep_for(std::chrono::milliseconds(400)); // the page's animations
    }
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    static std::string Card(const std::string& name, const std::string& lines) {
        return "BEGIN:VCARD\r\nVERSION:2.1\r\nN:;" + name + ";;;\r\n" + lines + "END:VCARD\r\n";
    }
    // The module powered on with the default skin; the phonebook is downloaded by hand only.
    void PrepareScreen() {
        Prepare("1");
        InstallSkin();
        const char* key = "HKCU\\Software\\QUILLONUI";
        ASSERT_EQ(Reg(root, {"set", key, "bContactAutoDownload", "dword", "0"}), 0);
        ASSERT_EQ(Reg(root, {"set", key, "fBackLuminance", "dword", "800"}), 0);
        WriteFile("book.vcf", Card("Ann", "TEL;CELL:3012345678\r\n") +
                                  Card("Bob", "TEL;HOME:5550000\r\nTEL;WORK:5550001\r\n"));
        WriteFile("missed.vcf", Card("Ann", "TEL:3012345678\r\nX-IRMC-CALL-DATETIME:20261201T100000\r\n"));
        WriteFile("received.vcf", Card("Cy", "TEL:5557777\r\nX-IRMC-CALL-DATETIME:20261202T110000\r\n"));
    }
    // The phone in range with its phonebook and its missed and received calls.
    void AddPhone(const std::string& options) {
        const std::string phone = " " + std::string(kPhone) + " ";
        Sim(root, "phone add" + phone + "Pixel" + options);
        Sim(root, "phone phonebook" + phone + dir + "/book.vcf");
        Sim(root, "phone calllog" + phone + "1 " + dir + "/missed.vcf");
        Sim(root, "phone calllog" + phone + "2 " + dir + "/received.vcf");
    }
    // Pixels brighter than the threshold in any channel: a black capture has none.
    static size_t LitPixels(const std::vector<uint8_t>& rgba, int threshold = 64) {
        size_t lit = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            lit += rgba[i] > threshold || rgba[i + 1] > threshold || rgba[i + 2] > threshold;
        return lit;
    }
    // The screen now against its reference; a capture that came back black fails too. The running
    // shell's screen is taken wherever its timers and clock are, so it is let differ more than a frame
    // drawn in process: 4 x 4 pixel cells, 48 a channel, 120 cells of 24000.
    void ExpectScreen(const std::string& name) {
        const std::string png = dir + "/" + name + ".png";
        ASSERT_EQ(Sim(root, "screen '" + png + "'"), "");
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(ReadPng(png, &width, &height, &rgba)) << name;
        EXPECT_GT(LitPixels(rgba), 20000u) << name << ": the capture shows the screen";
        const ReferenceFrame frames(VELMORA_REFERENCE_FRAMES, {4, 48, 120});
        EXPECT_EQ(frames.Check(name, rgba, width, height), "");
    }
};

// Screen places of the README's "Where the controls are drawn".
constexpr int kTabX = 110;
int TabY(int page) {
    return 160 + 80 * (page - 1);
}

} // namespace

TEST_F(PhoneScreenProgram, SearchPairAndDialThenHistoryContactsAndDeleteByTouch) {
    PrepareScreen();
    Start();
    AddPhone("");
    if (!Logged("MSG:[CPanelBluetoothWrapper::OnIniStatus]: bSucc:1, "))
        return Abandon("the module did not start");
    const auto moduleUp = std::chrono::steady_clock::now();
    Tap(465, 120); // the home screen's phone tile
    if (!Logged("->0x40000]"))
        return Abandon("no phone screen");
    ExpectScreen("phone-no-device");

    // Search lists the phone; a tap on its row pairs it (not within 4 s of the module's start).
    Tap(500, 430);
    EXPECT_TRUE(Logged("[BT_ADAPTER] <BT_InquiryDevice>, vAction=1"));
    if (!Logged("###ZEL_BT_EVENT_INQUIRY_DEVICE Finish."))
        return Abandon("the search did not end");
    ExpectScreen("phone-found");
    std::this_thread::sleep_until(moduleUp + std::chrono::milliseconds(4200));
    Tap(500, 100);
    EXPECT_TRUE(Logged("[BT_ADAPTER] <BT_PairDevice>, vAction=0"));
    if (!Logged("__CoCallBack ID=0x11, "))
        return Abandon("no pair request");
    Tap(200, 380); // the box's Yes
    EXPECT_TRUE(Recorded("pairing accepted")) << Records();
    if (!Logged("###HFP_CONNECT_STATE_CONNECT = 1, id=P"))
        return Abandon("the phone did not connect");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));

    // The connected phone opens the dial pad: 5 5 5 1 and the call key.
    for (auto [x, y] : {std::pair{505, 232}, {505, 232}, {505, 232}, {365, 166}})
        Tap(x, y);
    ExpectScreen("phone-dial");
    Tap(505, 432);
    EXPECT_TRUE(Recorded("dial 5551")) << Records();
    QuitShell();

    // The next start: the phone comes back by itself.
    log.clear();
    Start();
    AddPhone(" --bonded");
    if (!Logged("###HFP_CONNECT_STATE_CONNECT = 1, id=P"))
        return Abandon("the phone did not come back");
    Tap(465, 120);
    if (!Logged("->0x40000]"))
        return Abandon("no phone screen");

    // History: downloaded on its first opening, the missed call in red; a row calls back through the box.
    Tap(kTabX, TabY(2));
    EXPECT_TRUE(Recorded("pbap pull 3")) << Records();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ExpectScreen("phone-history");
    Tap(500, 180); // Ann, missed
    Tap(200, 380); // Yes
    EXPECT_TRUE(Recorded("dial 3012345678")) << Records();
    Sim(root, "phone hangup " + std::string(kPhone));
    if (!Logged("MSG:[CPanelBluetoothWrapper::OnNotifyCallCount]: dwCount:0"))
        return Abandon("the call did not end");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000)); // back on the phone screen

    // Contacts: Download fetches and stores the phonebook; Bob has two numbers, so his row opens the
    // popup, whose first row dials.
    Tap(kTabX, TabY(3));
    Tap(500, 200);
    const std::string book = root + "/ResidentFlash/Phonebook/AB-CD-EF-12-34-56.pb";
    EXPECT_TRUE(Logged("*************end SavePhonebook.cnt=2, take "));
    EXPECT_TRUE(std::filesystem::exists(book));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ExpectScreen("phone-contacts");
    Tap(500, 250);
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // the popup flips in
    Tap(500, 165);
    EXPECT_TRUE(Recorded("dial 5550000")) << Records();

    // The device page: the connected row's delete icon unpairs the phone and removes its phonebook.
    Sim(root, "phone hangup " + std::string(kPhone));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    Tap(kTabX, TabY(1));
    Tap(760, 100);
    EXPECT_TRUE(Logged(
        "*************Delete StoredPhonebook.\\ResidentFlash\\Phonebook\\AB-CD-EF-12-34-56.pb, Ret=1"));
    EXPECT_TRUE(Recorded("unpaired")) << Records();
    EXPECT_FALSE(std::filesystem::exists(book));
    QuitShell();
}
