// The GPS port of a running shell as its registry key sets it up: the port opened by default, the key's
// debug switch silencing every line of the port's, and a port that cannot be opened, which is then
// never asked anything.
#include "VelmoraUiFixture.h"

namespace {

class GpsPortProgram : public VelmoraUi {
protected:
    using Values = std::vector<std::pair<std::string, std::string>>;
    std::string NewRoot(const std::string& name, const Values& gpsKey) {
        std::string root = dir + "/" + name;
        std::filesystem::create_directories(root);
        for (const auto& [value, data] : gpsKey)
            EXPECT_EQ(Reg(root, {"set", "HKEY_LOCAL_MACHINE\\Drivers\\BuiltIn\\GPS", value, "dword", data}),
                      0);
        return root;
    }
};

struct GpsRow {
    const char* name;
    std::vector<std::pair<std::string, std::string>> gpsKey;
    std::vector<const char*> logged, notLogged;
};

} // namespace

// The port starts 8 s after the shell: each shell runs past that and ends by itself. The shell with the
// debug switch off shows its port works by setting the clock from it.
TEST_F(GpsPortProgram, TheKeyDecidesThePortAndItsLines) {
    const GpsRow rows[] = {
        {"nokey",
         {},
         {"Enter StartGpsApi...\n", "Failed open key,set to default 7", "COM7:", "Createfile succeeded...\n"},
         {}},
        {"noport",
         {{"Index", "9"}},
         {"RegQueryValueEx OK ! 9", "COM9:", "Unable to open COM7 to establish buffer.\n"},
         {"Createfile succeeded", "Get Position failed!", "Get Ground Speed failed!"}},
    };
    std::vector<pid_t> shells;
    for (const GpsRow& row : rows) {
        std::string root = NewRoot(row.name, row.gpsKey);
        shells.push_back(Start({VELMORAUI_PATH, "--headless", "--root", root, "--quit-after", "11"},
                               dir + "/" + row.name + ".log"));
        ASSERT_GT(shells.back(), 0);
    }
    std::string quiet = NewRoot("quiet", {{"DbgMsgEnable", "0"}});
    ASSERT_EQ(Reg(quiet, {"set", "HKCU\\Software\\QUILLONUI", "bTimeAutoAdjust", "dword", "1"}), 0);
    ASSERT_TRUE(StartShell(quiet));
    ASSERT_EQ(Sim(quiet, "gps time 2031-01-02T03:04:05Z"), "");
    ASSERT_EQ(Sim(quiet, "gps fix 52.52 13.405 60"), "");
    EXPECT_TRUE(Logged(" #### TimeSynced SetSystemTime: 2031-1-2 3:4:"));
    QuitShell();
    for (const char* line : {"Enter StartGpsApi", "RegQueryValueEx", "COM7:", "Createfile succeeded"})
        EXPECT_FALSE(Contains(log, line)) << line;
    for (size_t i = 0; i < shells.size(); ++i) {
        int status = 0;
        ASSERT_EQ(waitpid(shells[i], &status, 0), shells[i]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << rows[i].name;
        std::string text = ReadFile(dir + "/" + rows[i].name + ".log");
        for (const char* line : rows[i].logged)
            EXPECT_TRUE(Contains(text, line)) << rows[i].name << ": " << line;
        for (const char* line : rows[i].notLogged)
            EXPECT_FALSE(Contains(text, line)) << rows[i].name << ": " << line;
    }
}
