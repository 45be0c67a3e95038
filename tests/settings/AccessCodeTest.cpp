// The PIN pad's access code: the factory code until a new one is set, kept only as a salted hash, never
// written out as digits. The codes are built from digits here so that no binary holds them as text.
#include <gtest/gtest.h>

#include <cctype>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/ShellTestRoot.h"
#include "settings/AccessCode.h"

namespace {

// Puts each value straight after u'0', so the values must be 0 to 9 to give digits. The length is
// free: the tests also build codes of three and five digits.
std::u16string Code(std::initializer_list<int> digits) {
    std::u16string s;
    for (int d : digits)
        s.push_back(static_cast<char16_t>(u'0' + d));
    return s;
}

// Read at run time, so that the compiler cannot fold the factory code into the binary as text.
volatile int g_factoryDigits[] = {9, 1, 4, 6};

std::u16string FactoryCode() {
    std::u16string s;
    for (int d : g_factoryDigits)
        s.push_back(static_cast<char16_t>(u'0' + d));
    return s;
}

// Filled in before main runs. The digit array has constant initialisers, so it already holds its
// values by then.
const std::u16string kFactory = FactoryCode();

class AccessCodeTest : public ShellTestRoot {
protected:
    // Reads the raw registry value, past CAccessCode. A missing key, a missing value or one over
    // 256 bytes all come back as an empty vector.
    std::vector<BYTE> Stored() {
        std::vector<BYTE> data(256);
        HKEY key;
        DWORD size = static_cast<DWORD>(data.size()), type = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {};
        // size goes in as the buffer's capacity and comes out as the bytes read, which the resize
        // below relies on.
        LONG r = RegQueryValueExW(key, u"PasswordHash", nullptr, &type, data.data(), &size);
        RegCloseKey(key);
        data.resize(r == ERROR_SUCCESS ? size : 0);
        return data;
    }
    // The code as text of its own: the digits inside a longer name (a sanitizer's numbered label such
    // as "ubsan_data19146") are not it.
    static bool Holds(const std::vector<BYTE>& bytes, const std::u16string& code) {
        // Narrowing to one byte per character is exact only because the codes are ASCII digits.
        std::string ascii(code.begin(), code.end());
        std::string wide(reinterpret_cast<const char*>(code.data()), code.size() * 2);
        std::string all(bytes.begin(), bytes.end());
        // For a match at offset 0, at - 1 wraps to the largest size_t and fails the bounds test,
        // so the start of the data counts as a boundary, like its end.
        auto inName = [&all](size_t at) {
            return at < all.size() && (std::isalnum(static_cast<unsigned char>(all[at])) || all[at] == '_');
        };
        // A rejected match moves the search on by one byte only, so a later or overlapping one is
        // still found: "a1234 1234" is refused at 1 and accepted at 6.
        for (size_t at = all.find(ascii); at != std::string::npos; at = all.find(ascii, at + 1))
            if (!inName(at - 1) && !inName(at + ascii.size()))
                return true;
        // The two-byte form counts wherever it occurs, with no look at its neighbours.
        return all.find(wide) != std::string::npos;
    }
};

} // namespace

TEST_F(AccessCodeTest, TheFactoryCodeOpensUntilAnotherIsSet) {
    CAccessCode code;
    code.Load();
    // Near misses: last digit off by one, one digit short, one too many, nothing at all, and the
    // right digits in reverse.
    struct Case {
        std::u16string text;
        bool opens;
    } cases[] = {{kFactory, true},
                 {Code({9, 1, 4, 7}), false},
                 {Code({9, 1, 4}), false},
                 {Code({9, 1, 4, 6, 0}), false},
                 {u"", false},
                 {Code({6, 4, 1, 9}), false}};
    for (const Case& c : cases)
        EXPECT_EQ(code.Verify(c.text.c_str()), c.opens ? TRUE : FALSE) << c.text.size();
    EXPECT_FALSE(code.Verify(nullptr));
}

TEST_F(AccessCodeTest, ANewCodeIsStoredAsASaltedHashAndHoldsOverARestart) {
    const std::u16string mine = Code({2, 0, 2, 5});
    CAccessCode code;
    code.Load();
    ASSERT_TRUE(code.Set(mine.c_str()));
    EXPECT_TRUE(code.Verify(mine.c_str()));
    EXPECT_FALSE(code.Verify(kFactory.c_str()));
    std::vector<BYTE> stored = Stored();
    // Stops here if nothing was stored, since an empty vector would pass the search below.
    ASSERT_EQ(stored.size(), CAccessCode::kStoredBytes);
    EXPECT_FALSE(Holds(stored, mine));
    CAccessCode again;
    again.Load();
    EXPECT_TRUE(again.Verify(mine.c_str()));
    EXPECT_FALSE(again.Verify(kFactory.c_str()));
    // The same code set again must give different bytes, which only a changed salt can explain.
    ASSERT_TRUE(again.Set(mine.c_str()));
    EXPECT_NE(Stored(), stored) << "each code gets a salt of its own";
}

// Once a code was stored, a refused one would otherwise have locked the pad for good.
TEST_F(AccessCodeTest, ACodeOfOtherThanFourDigitsIsRefusedAndTheCodeInForceStays) {
    const std::u16string mine = Code({5, 5, 1, 7});
    CAccessCode code;
    ASSERT_TRUE(code.Set(mine.c_str()));
    std::vector<BYTE> stored = Stored();
    TakeLog();
    // The fourth entry is full-width digits, which are digits in Unicode but not the characters
    // '0' to '9'.
    for (const std::u16string& bad : {Code({1, 2, 3}), Code({1, 2, 3, 4, 5}), std::u16string(u"12a4"),
                                      std::u16string(u"１２３４"), std::u16string()}) {
        EXPECT_FALSE(code.Set(bad.c_str()));
        EXPECT_TRUE(code.Verify(mine.c_str()));
    }
    EXPECT_FALSE(code.Set(nullptr));
    // A rewrite of even the same code would show here, because its salt would differ.
    EXPECT_EQ(Stored(), stored);
    std::string log = TakeLog();
    EXPECT_NE(log.find("must be four digits"), std::string::npos);
    // This covers the whole text taken, so a refusal may not log even the length it was given.
    for (char digit = '0'; digit <= '9'; ++digit)
        EXPECT_EQ(log.find(digit), std::string::npos) << "no digit is logged: " << log;
}

TEST_F(AccessCodeTest, AMalformedStoredHashMeansTheFactoryCode) {
    CAccessCode setter;
    ASSERT_TRUE(setter.Set(Code({3, 3, 3, 3}).c_str()));
    std::vector<BYTE> good = Stored();
    std::vector<BYTE> zeroRounds = good;
    zeroRounds[0] = zeroRounds[1] = zeroRounds[2] = zeroRounds[3] = 0;
    std::vector<BYTE> tooManyRounds = good;
    // Byte 3 is the high byte of a count stored low byte first, so 0x7f makes it at least
    // 2,130,706,432.
    tooManyRounds[3] = 0x7f;
    std::vector<BYTE> cases[] = {std::vector<BYTE>(good.begin(), good.end() - 1), good, zeroRounds,
                                 tooManyRounds};
    // Until this byte is added, case 1 is still the valid value; now it is one byte too long, as
    // case 0 is one too short.
    cases[1].push_back(0);
    for (const std::vector<BYTE>& value : cases) {
        Store(u"PasswordHash", REG_BINARY, value.data(), static_cast<DWORD>(value.size()));
        CAccessCode code;
        code.Load();
        EXPECT_TRUE(code.Verify(kFactory.c_str())) << value.size();
    }
    // 10 bytes are four UTF-16 digits and the terminator. The text is the code set above, yet it
    // must not count as a stored code.
    Store(u"PasswordHash", REG_SZ, u"3333", 10);
    CAccessCode asText;
    asText.Load();
    EXPECT_TRUE(asText.Verify(kFactory.c_str()));
}

TEST_F(AccessCodeTest, TheProgramHoldsTheFactoryCodeOnlyAsItsHash) {
    std::ifstream self("/proc/self/exe", std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());
    // An unreadable file would give no bytes and let the search below pass without testing
    // anything.
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_FALSE(Holds(bytes, kFactory));
}
