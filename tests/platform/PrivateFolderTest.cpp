// The platform's own folder <root>/.velmora is our user's only, whoever makes it first.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "StorageTestRoot.h"
#include "velmora/PrivateFolder.h"

namespace {

// Answers 0 when stat fails, which matches neither 0700 nor 0600, so a missing path fails the
// checks below.
mode_t ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(PrivateFolderModes, MadeAndNarrowedForOurUserOnly) {
    StorageTestRoot root;
    // Under 022 a folder made with mode 0777 would come out as 0755, so the 0700 expected below
    // can't be the umask's doing.
    mode_t saved = umask(022);
    std::string folder = velmora::PrivateFolder::Ensure(root.Path(), "sim");
    EXPECT_EQ(folder, root.Host(".velmora/sim"));
    EXPECT_EQ(ModeOf(root.Host(".velmora")), 0700u);
    EXPECT_EQ(ModeOf(folder), 0700u);

    // Both folders are widened on purpose: the second Ensure meets existing folders and has to
    // narrow them, not only return their path.
    ASSERT_EQ(chmod(root.Host(".velmora").c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0775), 0);
    root.Write(".velmora/sim/ready", "1");
    ASSERT_EQ(chmod(root.Host(".velmora/sim/ready").c_str(), 0644), 0);
    EXPECT_EQ(velmora::PrivateFolder::Ensure(root.Path(), "sim"), folder);
    EXPECT_TRUE(velmora::PrivateFolder::Restrict(root.Host(".velmora/sim/ready")));
    // Nothing was written at this path, and Restrict still answers true.
    EXPECT_TRUE(velmora::PrivateFolder::Restrict(root.Host(".velmora/sim/none")));
    umask(saved);
    EXPECT_EQ(ModeOf(root.Host(".velmora")), 0700u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(root.Host(".velmora/sim/ready")), 0600u);
}

} // namespace
