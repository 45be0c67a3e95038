// The MCU update file and its checksum file.
#include <fstream>
#include <string>

#include "base/Crc32.h"
#include "fixtures/ShellTestRoot.h"
#include "shell/McuUpdateFile.h"

namespace {

class McuUpdateFile : public ShellTestRoot {
protected:
    // Unit paths lie under the data root.
    void Write(const std::string& name, const std::string& bytes) {
        // Does nothing if the directory exists, so Write can be called repeatedly. The temporary
        // stream below replaces the old contents and is closed at the end of its statement, so
        // Check finds the whole file.
        std::filesystem::create_directories(m_root / "USB Disk");
        std::ofstream(m_root / "USB Disk" / name, std::ios::binary) << bytes;
    }
    BOOL Check() { return CheckMCUUpdateFile(u"\\USB Disk\\MCU.bin", u"\\USB Disk\\MCU.crc"); }
};

} // namespace

TEST_F(McuUpdateFile, ChecksumTextMustNameTheCrcInUpperCase) {
    // The accepted rows have the tag, one space and eight upper-case digits, at the start or on a
    // later line. Each refused row breaks one part of that.
    const struct {
        std::string checksum;
        BOOL valid;
    } cases[] = {
        {"CRC32: 352441C2", 1},
        {"version 3\r\nCRC32: 352441C2\r\n", 1},
        {"CRC32: 352441c2", 0},
        {"CRC32: 352441C3", 0},
        {"CRC32:352441C2", 0},
        {"352441C2", 0},
        // The tag at the very end of the file, or too few digits after it: nothing past the file is read.
        {"CRC32: ", 0},
        {"CRC32: 352441C", 0},
        {"", 0},
    };
    // The CRC-32 of "abc" is 352441C2, the value the rows vary.
    Write("MCU.bin", "abc");
    for (const auto& c : cases) {
        Write("MCU.crc", c.checksum);
        EXPECT_EQ(Check(), c.valid) << c.checksum;
    }
    // The log gathers the lines of all rows, so both outcomes are found in it.
    EXPECT_TRUE(Logged("==>MCU CRC32 = 352441C2\n")) << Log();
    EXPECT_TRUE(Logged("==>Check MCU update file valid, bRet=1\n")) << Log();
    EXPECT_TRUE(Logged("==>Check MCU update file valid, bRet=0\n")) << Log();
}

TEST_F(McuUpdateFile, UpdateFileIsReadAsBinary) {
    // The length is given because the first byte is zero and would end a plain literal at once.
    // Text mode on Windows would stop at 0x1a and shorten \r\n, which would change the checksum.
    std::string firmware("\x00\x1a\r\n\xff", 5);
    Write("MCU.bin", firmware);
    // Eight digits and the terminator; %08X keeps leading zeros and writes upper case, as the
    // check demands.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(CalcCRC32(0, firmware.data(), 5)));
    Write("MCU.crc", std::string("CRC32: ") + digits);
    EXPECT_EQ(Check(), 1);
}

TEST_F(McuUpdateFile, MissingFilesAreLogged) {
    EXPECT_EQ(Check(), 0);
    EXPECT_TRUE(Logged("ERROR: update file not found,\\USB Disk\\MCU.bin\n")) << Log();
    // With the update file in place, the check gets as far as the checksum file and reports that
    // one.
    Write("MCU.bin", "abc");
    EXPECT_EQ(Check(), 0);
    EXPECT_TRUE(Logged("ERROR: checksum file not found,\\USB Disk\\MCU.crc\n")) << Log();
    EXPECT_EQ(CheckMCUUpdateFile(nullptr, u"\\USB Disk\\MCU.crc"), 0);
    EXPECT_EQ(CheckMCUUpdateFile(u"\\USB Disk\\MCU.bin", nullptr), 0);
}
