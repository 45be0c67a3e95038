// velmora-bt as a process: the adapter without its host stack, with a stack that lacks every name, and
// on the simulated stack it installs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "KernelSegment.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

class BtTool : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/velmora-bt-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_dir = name;
        m_root = m_dir + "/root";
        fs::create_directories(m_root);
    }
    void TearDown() override {
        velmora::KernelSegment::RemoveNamespace(m_root);
        fs::remove_all(m_dir);
    }
    // Runs the tool on the lines; its exit code, with stdout and stderr in m_out and m_err.
    int Run(const std::string& lines, const std::string& options) {
        std::ofstream(m_dir + "/in") << lines;
        const std::string command = std::string(VELMORA_BT_TOOL) + " " + m_root + " " + options + " < " +
                                    m_dir + "/in > " + m_dir + "/out 2> " + m_dir + "/err";
        int status = std::system(command.c_str());
        m_out = Read(m_dir + "/out");
        m_err = Read(m_dir + "/err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string m_dir, m_root, m_out, m_err;
};

TEST_F(BtTool, WithoutTheLibraryEveryCallFailsCleanly) {
    EXPECT_EQ(Run("BT_Answer\nBT_Init\nBT_InquiryDevice 1\nBT_PairDevice I0 0\nBT_Dial 123\nBT_DownloadPB 1\n"
                  "BT_DeInit\nBT_Init\n",
                  "--no-sim --no-stack"),
              0)
        << m_err;
    EXPECT_NE(m_err.find("BT_Answer> called before BT_Init"), std::string::npos) << m_err;
    EXPECT_NE(m_err.find("==>Load <\\ResidentFlash\\BT\\wrenbt_sdk.dll> failed!"), std::string::npos)
        << m_err;
    EXPECT_NE(m_err.find("ERR: BCESDK_init failed!"), std::string::npos) << m_err;
    EXPECT_NE(m_err.find("BCESDK_start_discovery is not bound"), std::string::npos) << m_err;
    EXPECT_EQ(m_out, "event 18 value=0 length=0\n"); // the device ID is in no list
}

TEST_F(BtTool, AStackLackingNamesIsBoundAsFarAsItGoes) {
    fs::create_directories(m_root + "/ResidentFlash/BT");
    fs::copy_file(VELMORA_LIBRARY_FIXTURE, m_root + "/ResidentFlash/BT/wrenbt_sdk.so");
    EXPECT_EQ(Run("BT_Init\nBT_Answer\nBT_GetPairedDevices\n", "--no-sim"), 0) << m_err;
    EXPECT_NE(m_err.find("[BCESDK][API][Load()]BCESDK_init Miss"), std::string::npos) << m_err;
    EXPECT_NE(m_err.find("[BCESDK][API][Load()]BCESDK_get_pairied_device Miss"), std::string::npos) << m_err;
    EXPECT_NE(m_err.find("BCESDK_answer_call is not bound"), std::string::npos) << m_err;
}

TEST_F(BtTool, InstallsTheStackStartsTheSimulatorAndFindsNobodyInAnEmptyRange) {
    EXPECT_EQ(Run("BT_Init\nwait 1\nBT_InquiryDevice 1\nwait 16\n", ""), 0) << m_err;
    EXPECT_NE(m_out.find("event 1 value=1"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("event 16 value=0 length=0"), std::string::npos) << m_out; // nobody in range
    EXPECT_TRUE(fs::exists(m_root + "/ResidentFlash/BT/wrenbt_sdk.so"));
}
