// The fixtures' data roots take their named objects with them: left in /dev/shm, each case of each
// run would leave a segment behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CommanderPtyFixture.h"
#include "DeviceTestRoot.h"
#include "KernelSegment.h"
#include "windows.h"

namespace {

// A fixture run outside the framework, with a named object made in its root.
template <typename Fixture> class Probe : public Fixture {
public:
    void TestBody() override {}
    // The root's namespace; the fixture is torn down, not yet gone.
    std::string SetUpAndTearDown() {
        this->SetUp();
        std::string ns = velmora::KernelSegment::NamespaceOf(this->m_root.string());
        HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"TEST_ROOT_PROBE");
        if (event)
            CloseHandle(event);
        this->TearDown();
        return ns;
    }
};

bool InSharedMemory(const std::string& ns) {
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm"))
        if (entry.path().filename().string().rfind(ns, 0) == 0)
            return true;
    return false;
}

template <typename Fixture> void ExpectNothingLeft() {
    std::string ns;
    {
        Probe<Fixture> probe;
        ns = probe.SetUpAndTearDown();
        ASSERT_TRUE(InSharedMemory(ns)) << "the probe's event made the segment";
    }
    EXPECT_FALSE(InSharedMemory(ns));
}

} // namespace

TEST(TestRoots, DeviceAndCommanderRootsLeaveNothingInSharedMemory) {
    ExpectNothingLeft<DeviceTestRoot>();
    ExpectNothingLeft<CommanderPtyTest>();
}
