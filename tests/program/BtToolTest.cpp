// velmora-bt as a process: the adapter without its host stack, with a stack that lacks every name, and
// on the simulated stack it installs.
#include <filesystem>
#include <string>

#include "ToolProcessFixture.h"

namespace fs = std::filesystem;

// Each test feeds the tool a script of one command per line, then checks its exit status, the
// events on stdout (m_out) and the adapter's log on stderr (m_err).
class BtTool : public ToolProcessFixture {
protected:
    int Run(const std::string& lines, const std::string& options) {
        return RunTool(VELMORA_BT_TOOL, lines, options);
    }
};

TEST_F(BtTool, WithoutTheLibraryEveryCallFailsCleanly) {
    // The order matters: BT_Answer comes first to meet the check for a missing BT_Init, while the
    // calls after BT_Init get as far as the unbound library functions. Failing calls still leave
    // the exit status at 0.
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
    // Compared whole, so this also proves that no other call in the script raised an event.
    EXPECT_EQ(m_out, "event 18 value=0 length=0\n"); // the device ID is in no list
}

TEST_F(BtTool, AStackLackingNamesIsBoundAsFarAsItGoes) {
    fs::create_directories(m_root + "/ResidentFlash/BT");
    // Must be in place before the run, under the file name the adapter loads.
    fs::copy_file(VELMORA_LIBRARY_FIXTURE, m_root + "/ResidentFlash/BT/wrenbt_sdk.so");
    EXPECT_EQ(Run("BT_Init\nBT_Answer\nBT_GetPairedDevices\n", "--no-sim"), 0) << m_err;
    // Missing names are logged while loading; a call that needs one, such as BT_Answer here,
    // reports it again as not bound.
    EXPECT_NE(m_err.find("[BCESDK][API][Load()]BCESDK_init Miss"), std::string::npos) << m_err;
    EXPECT_NE(m_err.find("[BCESDK][API][Load()]BCESDK_get_pairied_device Miss"), std::string::npos) << m_err;
    EXPECT_NE(m_err.find("BCESDK_answer_call is not bound"), std::string::npos) << m_err;
}

TEST_F(BtTool, InstallsTheStackStartsTheSimulatorAndFindsNobodyInAnEmptyRange) {
    // The waits keep the tool running long enough for events that arrive after their call has
    // returned.
    EXPECT_EQ(Run("BT_Init\nwait 1\nBT_InquiryDevice 1\nwait 16\n", ""), 0) << m_err;
    EXPECT_NE(m_out.find("event 1 value=1"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("event 16 value=0 length=0"), std::string::npos) << m_out; // nobody in range
    // The test put no library there itself, so the file can only come from the run.
    EXPECT_TRUE(fs::exists(m_root + "/ResidentFlash/BT/wrenbt_sdk.so"));
}
