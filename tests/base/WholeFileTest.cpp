/*
 * Checks that replacing a file is all or nothing and that reading returns the whole content. Paths
 * given to CWholeFile start at the shell's root, while Host reaches the same files through the
 * host's file system.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/WholeFile.h"
#include "fixtures/ShellTestRoot.h"

namespace {

class WholeFileTest : public ShellTestRoot {
protected:
    std::filesystem::path Host(const char* name) { return m_root / name; }
};

TEST_F(WholeFileTest, ReplacedBytesReadBackWholeAndNoSideFileStays) {
    for (const std::vector<BYTE>& bytes : {std::vector<BYTE>{1, 2, 3, 0, 255}, std::vector<BYTE>{}}) {
        ASSERT_TRUE(CWholeFile::Replace(u"\\data.bin", bytes));
        // The 9 must be gone afterwards, even when the file is empty: Read replaces the vector's
        // content.
        std::vector<BYTE> read{9};
        ASSERT_TRUE(CWholeFile::Read(u"\\data.bin", &read));
        EXPECT_EQ(read, bytes);
        EXPECT_FALSE(std::filesystem::exists(Host("data.bin.new")));
    }
}

TEST_F(WholeFileTest, AFailedReplaceKeepsTheOldFile) {
    ASSERT_TRUE(CWholeFile::Replace(u"\\data.bin", {7, 7}));
    // A folder occupying the side file's name makes the replace fail before the old file is
    // touched.
    std::filesystem::create_directory(Host("data.bin.new"));
    EXPECT_FALSE(CWholeFile::Replace(u"\\data.bin", {1}));
    std::vector<BYTE> read;
    ASSERT_TRUE(CWholeFile::Read(u"\\data.bin", &read));
    EXPECT_EQ(read, (std::vector<BYTE>{7, 7}));

    // A missing parent folder is a failure and is not created.
    EXPECT_FALSE(CWholeFile::Replace(u"\\missing\\data.bin", {1}));
    EXPECT_FALSE(std::filesystem::exists(Host("missing")));
}

TEST_F(WholeFileTest, AMissingFileOrAFolderIsNotRead) {
    std::vector<BYTE> read;
    EXPECT_FALSE(CWholeFile::Read(u"\\nothing.bin", &read));
    std::filesystem::create_directory(Host("folder"));
    EXPECT_FALSE(CWholeFile::Read(u"\\folder", &read));
}

} // namespace
