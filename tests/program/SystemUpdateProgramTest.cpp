// The system update from outside, through the update page's buttons and the confirmation box: hostile
// packages and drives are refused before anything on the unit changes, a valid package reaches the
// update driver and the OEM sector and is installed by the boot loader at the next start, a pulled drive
// stops the update, and the logo update hands over the boot logo and copies the start-up pictures.
#include <sys/stat.h>

#include <functional>

#include "UpdateCases.h"
#include "VelmoraUiFixture.h"

namespace {

constexpr const char* kBtConfig = "/ResidentFlash/dll/config/config.zel";
constexpr const char* kBtDatabase = "/ResidentFlash/dll/ESIBT.ddb";
constexpr const char* kImages = "/ResidentFlash/VelmoraUI/Car logo/IMAGES/";

class SystemUpdateProgram : public VelmoraUiOnRoot {
protected:
    void SetUp() override {
        VelmoraUiOnRoot::SetUp();
        std::filesystem::create_directories(root + "/ResidentFlash/dll/config");
        Write(kBtConfig, {1, 2, 3});
        Write(kBtDatabase, {4, 5, 6});
    }
    void Write(const std::string& path, const Bytes& bytes) const {
        std::ofstream(root + path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static Bytes CaseBytes(const std::string& name) {
        for (const PackageCase& c : PackageCases())
            if (c.name == name)
                return c.bytes;
        ADD_FAILURE() << name;
        return {};
    }
    // The sector's fields an update writes (the settings store keeps others there, and writes them when
    // it saves).
    std::string UpdateFields() {
        std::istringstream all(Sim(root, "oem"));
        std::string kept;
        for (std::string line; std::getline(all, line);)
            for (const char* field :
                 {"VersionID ", "UpdateOEMSector ", "UpdateEboot ", "UpdateNK ", "UpdateLogo ", "EraseFlsah ",
                  "UpdateType ", "VersionType ", "UpdateUI "})
                if (line.rfind(field, 0) == 0)
                    kept += line + "\n";
        return kept;
    }
    bool BluetoothFilesKept() const {
        return std::filesystem::exists(root + kBtConfig) && std::filesystem::exists(root + kBtDatabase);
    }
    // A drive of its own for each step: its files in dir/drive-N, inserted as the USB disk.
    std::string NewDrive() {
        const std::string drive = dir + "/drive-" + std::to_string(++m_drives);
        std::filesystem::create_directories(drive);
        return drive;
    }
    static void Put(const std::string& drive, const std::string& name, const Bytes& bytes) {
        std::ofstream(drive + "/" + name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Inserts the drive (after the last one goes): the device page opens the about page, whose update
    // button opens the update page; there the button at y (from the top: update all 120, logo 202).
    bool Open(const std::string& drive, int y) {
        const size_t mark = m_opened = ShellLog().size();
        Sim(root, "mcu frames clear");
        Sim(root, "storage remove usb");
        Sim(root, "storage insert usb '" + drive + "'");
        // The device page opens once start-up has settled (10 s): the drive is announced again till then.
        int polls = 0;
        if (!Eventually([&] {
                if (++polls % 40 == 0)
                    Sim(root, "device arrive DSK2:");
                return ShellLog().find("->0xaffff]", mark) != std::string::npos;
            }))
            return false;
        return TapUntil(700, 280, mark, "->0x130000]") &&
               TapUntil(400, y, mark,
                        "CPanelUpdateARM::HandleControlMSG id:" + std::string(y == 120 ? "1096" : "1094"));
    }
    // Taps (x, y) until the shell logs line after mark: a tap while the page still fades in is not taken.
    bool TapUntil(int x, int y, size_t mark, const std::string& line) {
        int polls = 0;
        return Eventually([&] {
            if (polls++ % 40 == 0)
                Sim(root, "touch tap " + std::to_string(x) + " " + std::to_string(y));
            return ShellLog().find(line, mark) != std::string::npos;
        });
    }
    // Then answers the box with Yes; changes() runs first, on the drive as the shell sees it.
    bool Confirm(const std::string& drive, int y, const std::function<void()>& changes = {}) {
        const size_t mark = ShellLog().size();
        if (!Open(drive, y) || !LoggedAfter(mark, "[0x130000->0x1c0000]"))
            return false;
        if (changes)
            changes();
        return TapUntil(200, 380, mark, "MSG:[CPanelUpdateARM::SetUpdateType]: ");
    }
    // The update ended as refused: the error's line, nothing received, nothing changed, and the restart.
    void ExpectRefused(size_t mark, const std::string& errorLine) {
        EXPECT_TRUE(LoggedAfter(mark, "MSG:[CPanelUpdateARM::SetUpdateStatus]: 3"))
            << ShellLog().substr(mark);
        EXPECT_TRUE(LoggedAfter(mark, errorLine)) << ShellLog().substr(mark);
        EXPECT_EQ(Sim(root, "upd status"), "received nothing\n");
        EXPECT_EQ(UpdateFields(), m_oemBefore);
        EXPECT_TRUE(BluetoothFilesKept());
        EXPECT_TRUE(!std::filesystem::exists(root + "/Temp") || std::filesystem::is_empty(root + "/Temp"));
        EXPECT_TRUE(Eventually([&] { return Contains(Sim(root, "mcu frames"), "command id 01 value 02"); }));
        // The worker ends a second after the restart was asked.
        EXPECT_TRUE(LoggedAfter(mark, "MSG:[CPanelUpdateARM::UpdateThreadPro] --"));
    }
    bool Start() {
        if (!StartShell(root) || !Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"))
            return false;
        if (m_oemBefore.empty())
            m_oemBefore = UpdateFields();
        return true;
    }

    std::string m_oemBefore;
    int m_drives = 0;
    size_t m_opened = 0; // the log's size when the last drive went in
};

} // namespace

// A check value off in the second entry (after a good first one) and a name too long for its room; each
// ends in the restart, after which the unit starts again. (Every hostile package of the corpus is
// driven through the installer by the factory tests.)
TEST_F(SystemUpdateProgram, HostilePackagesAreRefusedWhole) {
    const std::pair<const char*, const char*> cases[] = {
        {"crc-second-entry", "MSG:[CPanelUpdateARM::SetUpdateError]: 7"},
        {"name-length-511", "MSG:[CPanelUpdateARM::SetUpdateError]: 6"},
    };
    for (const auto& [name, line] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Start());
        const std::string drive = NewDrive();
        Put(drive, "update.bin", CaseBytes(name));
        const size_t mark = ShellLog().size();
        ASSERT_TRUE(Confirm(drive, 120)) << ShellLog().substr(m_opened);
        ExpectRefused(mark, line);
        QuitShell();
    }
}

// A package that is a FIFO is never opened (a link out of the root, a folder: the factory tests); a drive
// pulled while the images go to the driver stops the update before the sector is switched, and the next
// start installs nothing.
TEST_F(SystemUpdateProgram, HostileDrivesAreRefused) {
    ASSERT_TRUE(Start());
    const std::string usb = root + "/USB Disk/update.bin";
    std::string drive = NewDrive();
    Put(drive, "update.bin", ValidPackage());
    size_t mark = ShellLog().size();
    ASSERT_TRUE(Confirm(drive, 120, [&] {
        std::filesystem::remove(usb);
        ASSERT_EQ(mkfifo(usb.c_str(), 0600), 0);
    }));
    ExpectRefused(mark, "MSG:[CPanelUpdateARM::SetUpdateError]: 1");

    QuitShell();

    ASSERT_TRUE(Start());
    drive = NewDrive();
    Put(drive, "update.bin", ValidPackage());
    EXPECT_EQ(Sim(root, "upd delay 3000"), "");
    mark = ShellLog().size();
    ASSERT_TRUE(Confirm(drive, 120)) << ShellLog().substr(m_opened);
    ASSERT_TRUE(LoggedAfter(mark, "UPDProxyDownloadEboot")) << ShellLog().substr(mark);
    Sim(root, "storage remove usb");
    EXPECT_TRUE(LoggedAfter(mark, "MSG:[CPanelUpdateARM::SetUpdateError]: 8")) << ShellLog().substr(mark);
    EXPECT_TRUE(LoggedAfter(mark, "MSG:[CPanelUpdateARM::UpdateThreadPro] --"));
    EXPECT_EQ(UpdateFields(), m_oemBefore) << "no switch";
    EXPECT_TRUE(BluetoothFilesKept());
    QuitShell();
    // At the next start the boot loader finds no flag: nothing is installed.
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Contains(Sim(root, "upd status"), "installed"));
    QuitShell();
}

// The valid package: each image as its entry, the sector's version, erase flag and image flags, the
// Bluetooth files gone, the restart; at the next start the boot loader installs and clears the flags.
// Then the logo: the raw boot logo at once, both pictures copied, the settings set, the .tif files gone,
// the restart.
TEST_F(SystemUpdateProgram, AValidPackageIsInstalledAtTheNextStartAndTheLogoAtOnce) {
    ASSERT_TRUE(Start());
    std::string drive = NewDrive();
    Put(drive, "update.bin", ValidPackage());
    size_t mark = ShellLog().size();
    ASSERT_TRUE(Confirm(drive, 120)) << ShellLog().substr(m_opened);
    ASSERT_TRUE(LoggedAfter(mark, "MSG:[CPanelUpdateARM::SetUpdateStatus]: 2")) << ShellLog().substr(mark);
    const std::string status = Sim(root, "upd status");
    for (const char* kind : {"eboot 40 ", "logo 64 ", "image 300 "})
        EXPECT_TRUE(Contains(status, std::string("staged ") + kind)) << status;
    const std::string oem = Sim(root, "oem");
    for (const char* field : {"VersionID VELMORA-2.1.7\n", "EraseFlsah 1\n", "UpdateEboot 1\n",
                              "UpdateNK 1\n", "UpdateLogo 1\n", "UpdateOEMSector 0\n", "UpdateType 1\n"})
        EXPECT_TRUE(Contains(oem, field)) << field << oem;
    EXPECT_FALSE(std::filesystem::exists(root + kBtConfig));
    EXPECT_FALSE(std::filesystem::exists(root + kBtDatabase));
    EXPECT_TRUE(Eventually([&] { return Contains(Sim(root, "mcu frames"), "command id 01 value 02"); }));
    ASSERT_TRUE(LoggedAfter(mark, "MSG:[CPanelUpdateARM::UpdateThreadPro] --"));
    QuitShell();

    // The next start: the boot loader installs what the sector flags, and clears the flags.
    ASSERT_TRUE(Start());
    const std::string after = Sim(root, "upd status");
    for (const char* kind : {"eboot", "logo", "image"})
        EXPECT_TRUE(Contains(after, std::string("boot loader installed ") + kind)) << after;
    EXPECT_TRUE(Contains(Sim(root, "oem"), "UpdateEboot 0\nUpdateNK 0\nUpdateLogo 0\n"));

    std::filesystem::create_directories(root + kImages);
    Write(std::string(kImages) + "logo.tif", {1});
    Write(std::string(kImages) + "logo2.tif", {2});
    drive = NewDrive();
    Put(drive, "update.bin", ValidPackage());
    Put(drive, "logo.jpg", {0xFF, 0xD8, 0xFF});
    BitmapShape shape;
    shape.infoBytes = 124;
    Put(drive, "logo.bmp", BitmapBuilder::Build(shape));
    mark = ShellLog().size();
    ASSERT_TRUE(Confirm(drive, 202)) << ShellLog().substr(m_opened);
    ASSERT_TRUE(LoggedAfter(mark, "MSG:[CPanelUpdateARM::UpdateLogoProc] -- ")) << ShellLog().substr(mark);
    EXPECT_TRUE(Contains(Sim(root, "upd status"), "control 0x80042010 bootlogo 1536000 "));
    for (const char* name : {"logo.jpg", "logo2.jpg"})
        EXPECT_EQ(ReadFile(root + kImages + name), "\xFF\xD8\xFF") << name;
    for (const char* name : {"logo.tif", "logo2.tif"})
        EXPECT_FALSE(std::filesystem::exists(root + kImages + name)) << name;
    EXPECT_TRUE(LoggedAfter(mark, "Update Car logo [logo2.jpg]"));
    EXPECT_TRUE(
        LoggedAfter(mark, ">>>>>Save [strLogoName] :\\ResidentFlash\\VelmoraUI\\Car logo\\IMAGES\\logo.jpg"));
    EXPECT_TRUE(LoggedAfter(
        mark, ">>>>>Save [strLogoName2] :\\ResidentFlash\\VelmoraUI\\Car logo\\IMAGES\\logo2.jpg"));
    EXPECT_TRUE(Eventually([&] { return Contains(Sim(root, "mcu frames"), "command id 01 value 02"); }));
    QuitShell();
}
