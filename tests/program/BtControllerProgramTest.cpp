// The Bluetooth controller in a running shell on the simulated host stack: the module starts 8 s after
// the start with the power setting on, runs its set-up steps, and a phone that pairs is confirmed with
// the box's Yes, bonds, connects and becomes the primary phone; with the setting off nothing starts.
#include "BtProgramFixture.h"

namespace {

class BtControllerProgram : public BtProgram {};

} // namespace

TEST_F(BtControllerProgram, StartsLaterPairsWithTheBoxesYesAndKeepsThePhone) {
    Prepare("1");
    Start();
    Sim("phone add " + std::string(kPhone) + " Pixel --passkey 424242"); // the shell runs the simulator
    Sim("phone phonebook " + std::string(kPhone) + " " + dir + "/book.vcf");
    if (!Logged("MSG:[CPanelBluetoothWrapper::IniBTModule]: "))
        return Abandon("the module did not start");
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(6))
        << "not before 8 s of uptime";
    EXPECT_TRUE(ShellLogged("MSG:[CPanelBluetoothWrapper::Initialize]: delay load bt after "));
    if (!Logged("MSG:[CPanelBluetoothWrapper::OnIniStatus]: bSucc:1, "))
        return Abandon("no init status");
    for (const char* line :
         {"++++BT_SetModuleName Velmora Car++++", "++++BT_GetLocalAdress ++++", "++++BT_GetModuleInfo ++++",
          "++++BT_GetIniSettingValue ++++", "==save bt mac: "})
        EXPECT_TRUE(Logged(line)) << line;

    // The phone asks to pair: the box shows its name and passkey; Yes bonds.
    Sim("phone pair " + std::string(kPhone));
    if (!Logged("__CoCallBack ID=0x11, "))
        return Abandon("no pair request");
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the box takes the screen
    Sim("touch tap 200 380");
    EXPECT_TRUE(Eventually([&] {
        return Sim("phone records " + std::string(kPhone)).find("pairing accepted") != std::string::npos;
    })) << Sim("phone records " + std::string(kPhone));
    EXPECT_TRUE(Logged("###HFP_CONNECT_STATE_CONNECT = 1, id=P"));
    EXPECT_TRUE(Logged("####CPanelBT::OnNotifyDeviceListChanged, get connect device id=P"));
    // The adapter's automatic download is stored under the phone's address.
    std::string book = root + "/ResidentFlash/Phonebook/AB-CD-EF-12-34-56.pb";
    EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(book); }));
    EXPECT_TRUE(Logged("*************end SavePhonebook.cnt=2, take "));
    QuitShell();
    EXPECT_EQ(std::filesystem::file_size(book), 2u * 156 + 2 * 44);

    // The next start: the phone comes back by itself and its file names the caller before any download.
    log.clear();
    Start();
    Sim("phone add " + std::string(kPhone) + " Pixel --passkey 424242 --bonded");
    if (!Logged("*************End LoadStoredPhonebook, total count:2,"))
        return Abandon("the stored phonebook was not loaded");
    Sim("phone ring " + std::string(kPhone) + " +493012345678");
    EXPECT_TRUE(Logged("####Search name for number=+493012345678, ret=Ann,"));
    EXPECT_TRUE(Logged("MSG:[CPanelBluetoothWrapper::OnNotifyCallCount]: dwCount:1"));
    // The GUI controller takes the incoming state (and with it the phone audio) and shows the in-call screen.
    EXPECT_TRUE(Logged("# HF_STATE_INCOMING_CALL/HF_STATE_OUTGOING_CALL #"));
    EXPECT_TRUE(Logged("->0x40001]"));
    // The in-call screen's answer key takes the call, its hang-up key (bottom right) ends it.
    EXPECT_TRUE(Logged("SelectCallIndex dwIndex:0"));
    Sim("touch tap 550 410");
    EXPECT_TRUE(Logged("[BT_ADAPTER] <BT_Answer> ++"));
    EXPECT_TRUE(Logged("# HF_STATE_TALKING #"));
    Sim("touch tap 700 410");
    EXPECT_TRUE(Logged("[BT_ADAPTER] <BT_Hangup>, value=0"));
    EXPECT_TRUE(Logged("MSG:[CPanelBluetoothWrapper::OnNotifyCallCount]: dwCount:0"));
    EXPECT_TRUE(Logged("# HF_STATE_IDLE #"));
    // A number with spaces is one argument of velmora-sim and reaches the in-call screen whole.
    Sim("phone ring " + std::string(kPhone) + " '+49 151 01018'");
    EXPECT_TRUE(Logged("####Search name for number=+49 151 01018, ret=(null),"));
    EXPECT_TRUE(Logged("MSG:[CPanelBluetoothWrapper::OnNotifyCallStatus]: index:0, iCallState:3"));
    Sim("touch tap 700 410");
    EXPECT_TRUE(Eventually([&] { return ShellCount("[BT_ADAPTER] <BT_Hangup>, value=0") >= 2; }));
    QuitShell();
    EXPECT_NE(Tool(VELMORA_REG_TOOL, "get HKCU\\\\Software\\\\QUILLONUI btPrimaryDeviceAddr").find("56"),
              std::string::npos);
    EXPECT_NE(Tool(VELMORA_REG_TOOL, "get HKLM\\\\SOFTWARE\\\\Microsoft\\\\Bluetooth\\\\hci mac").find(":"),
              std::string::npos);
}

TEST_F(BtControllerProgram, PowerSettingOffStartsNothing) {
    Prepare("0");
    Start();
    EXPECT_TRUE(Logged("MSG:[CPanelBluetoothWrapper::OnNotifyPowerStatus]: bOn:0"));
    std::this_thread::sleep_for(std::chrono::seconds(9));
    EXPECT_FALSE(ShellLogged("IniBTModule"));
    QuitShell();
}

TEST_F(BtControllerProgram, TheBoxesNoRefusesThePairing) {
    Prepare("1");
    Start();
    Sim("phone add " + std::string(kPhone) + " Pixel --passkey 424242");
    if (!Logged("++++BT_GetIniSettingValue ++++"))
        return Abandon("the module did not come up");
    Sim("phone pair " + std::string(kPhone));
    if (!Logged("__CoCallBack ID=0x11, "))
        return Abandon("no pair request");
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the box takes the screen
    Sim("touch tap 600 380");
    EXPECT_TRUE(Eventually([&] {
        return Sim("phone records " + std::string(kPhone)).find("pairing refused") != std::string::npos;
    }));
    QuitShell();
    EXPECT_FALSE(std::filesystem::exists(root + "/ResidentFlash/BT/BTTemp/btinfo.dat"));
}
