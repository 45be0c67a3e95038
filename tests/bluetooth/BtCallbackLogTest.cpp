// The host-stack callbacks' argument lines under their name line: one a line with the debug log on,
// none with it off, and never the passkey. Only this thread's lines count: another test of the process
// may have left the adapter running.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "bluetooth/BtDebugLog.h"
#include "bluetooth/CBtCallbacks.h"
#include "bluetooth/CBtPbapDownload.h"
#include "windebug.h"

namespace {

// Stored with the lowest byte first: the log prints these six bytes in reverse, as AB CD EF 12 34
// 56.
const BtStackAddr kPhone{{0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB}};

// Collects the debug text written by the test's own thread. The hook and the two log switches
// reach beyond one test, so TearDown takes the hook out and sets both switches again.
class BtCallbackLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The thread id is taken here, when the hook is added, and compared with the id of
        // whichever thread writes a line later.
        m_hook = velmora::AddDebugHook([this, self = std::this_thread::get_id()](const std::string& text) {
            if (std::this_thread::get_id() != self)
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines += text;
        });
        velmora::SetDebugToStderr(false);
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed.
        velmora::RemoveDebugHook(m_hook);
        velmora::SetDebugToStderr(true);
        BtDebugLog::Set(false);
    }
    // What the call wrote.
    std::string Written(const std::function<void()>& call) {
        {
            // The lock is given up again before the call is made: the hook takes the same mutex on
            // this same thread, and a std::mutex must not be locked twice by one thread.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.clear();
        }
        call();
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    int m_hook = 0;
    std::mutex m_mutex;
    std::string m_lines;
};

TEST_F(BtCallbackLogTest, EachArgumentHasItsLineWhileTheDebugLogIsOn) {
    const BtStackElementAttr attributes[] = {{1, "Blue Road"}, {64, "x"}};
    // The fields are call id 2, state 6, direction 1 and the number. The count passed beside it is
    // logged as given, and the lines of this one record follow.
    const BtStackCurrentCall call{2, 6, 1, "+49 151 01018"};
    BtStackFoundDevice found{};
    found.address = kPhone;
    found.name = "Pixel \xC3\xBC"; // UTF-8 of u-umlaut
    // Logged in decimal: 0x5A020C is 5898764.
    found.classOfDevice = 0x5A020C;
    found.rssi = -60;
    // Each entry pairs a callback with the exact text it has to write first, line ends included.
    // The address line differs from the others in having neither the indent nor the ## mark.
    const struct {
        std::function<void()> call;
        const char* lines;
    } cases[] = {
        {[] { CBtCallbacks::kAdapter.aclStateChanged(0, &kPhone, 1); },
         "==>[BT_CALLBACK]bt_acl_state_changed_callback()\r\n    ##status=[0]\r\n"
         "address=[AB CD EF 12 34 56]\r\n    ##state=[1]\r\n"},
        {[] { CBtCallbacks::GetPlayStatus(1, 50000, 200000); },
         "==>[BT_CALLBACK]avrcp_get_play_status()\r\n    ##status=[1]\r\n    ##position=[50000]\r\n"
         "    ##total=[200000]\r\n"},
        {[&] { CBtCallbacks::ElementAttributes(attributes, 2); },
         "==>[BT_CALLBACK]avrcp_get_element_attr_callback()\r\n    ##count=[2]\r\n    ##id=[1]\r\n"
         "    ##text=[Blue Road]\r\n    ##id=[64]\r\n    ##text=[x]\r\n"},
        {[&] { CBtCallbacks::HfCurrentCalls(2, &call); },
         "==>[BT_CALLBACK]hf_current_calls()\r\n    ##count=[2]\r\n    ##callId=[2]\r\n    ##state=[6]\r\n"
         "    ##direction=[1]\r\n    ##number=[+49 151 01018]\r\n"},
        {[&] { CBtCallbacks::DeviceFound(&found, 1); },
         "==>[BT_CALLBACK]bt_device_found_callback()\r\naddress=[AB CD EF 12 34 56]\r\n"
         "    ##name=[Pixel \xC3\xBC]\r\n    ##cod=[5898764]\r\n    ##rssi=[-60]\r\n    ##complete=[1]\r\n"},
        {[] { CBtCallbacks::HfIndicator(2, 4); },
         "==>[BT_CALLBACK]hf_indicator_callback()\r\n    ##indicator=[2]\r\n    ##value=[4]\r\n"},
        {[] { CBtPbapDownload::Download(1, 0, 2, 7, 100, nullptr); },
         "==>[BT_CALLBACK]pbap_download_callback()\r\n    ##status=[1]\r\n    ##location=[0]\r\n"
         "    ##listType=[2]\r\n    ##current=[7]\r\n    ##total=[100]\r\n"},
    };
    BtDebugLog::Set(true);
    // Only as many characters as the expected text has are compared; output that is too short
    // still fails, since substr then returns less.
    for (const auto& c : cases) // what the callback does after them may log too, with an adapter up
        EXPECT_EQ(Written(c.call).substr(0, std::strlen(c.lines)), c.lines);
    // Off: the name line alone (the download's too is a detail line).
    BtDebugLog::Set(false);
    // Entries 0 and 6 are picked by position, so a case inserted ahead of them would make these
    // two checks look at other callbacks. Entry 6 is the download, which is expected to write
    // nothing at all.
    EXPECT_EQ(Written(cases[0].call), "==>[BT_CALLBACK]bt_acl_state_changed_callback()\r\n");
    EXPECT_EQ(Written(cases[6].call), "");
}

TEST_F(BtCallbackLogTest, APairingRequestLogsEverythingButThePasskey) {
    BtDebugLog::Set(true);
    const std::string lines =
        Written([] { CBtCallbacks::SspRequest(&kPhone, "Pixel", 0x5A020C, 0, 424242); });
    const std::string want = "==>[BT_CALLBACK]bt_ssp_request_callback()\r\naddress=[AB CD EF 12 34 56]\r\n"
                             "    ##name=[Pixel]\r\n    ##cod=[5898764]\r\n    ##variant=[0]\r\n";
    // The address, name, class and variant lines have to come first and in this order. The passkey
    // is then searched for in the whole output, so a line further down could not reveal it
    // unnoticed. None of the other arguments contains the digits 424242, so a hit can only come
    // from the passkey.
    EXPECT_EQ(lines.substr(0, want.size()), want);
    EXPECT_EQ(lines.find("424242"), std::string::npos);
}

} // namespace
