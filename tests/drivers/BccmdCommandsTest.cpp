// The key writes and the warm reset of a bring-up against a scripted chip: what is sent, with which
// sequence numbers, and where a bad reply ends the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "drivers/BccmdCommands.h"
#include "drivers/BccmdMessage.h"

namespace {

// Only kBccmdVarPs messages fill key and value; others leave them 0 and empty.
struct Sent {
    uint16_t seq, variable, key;
    std::vector<uint16_t> value;
    DWORD waitMs;
};

uint16_t WordAt(const uint8_t* m, size_t i) {
    return static_cast<uint16_t>(m[2 * i] | (m[2 * i + 1] << 8));
}

// The chip's answers, one per transaction: status (or -1 for no reply, -2 for a failed transaction).
class ScriptedChip {
public:
    // Once the answers run out, each further transaction gets status 0, so a test lists just the
    // ones that matter.
    std::deque<int> answers;
    std::vector<Sent> sent;

    // The returned function holds a pointer to this chip, which must therefore outlive the
    // commands object and stay in place.
    CBccmdCommands::TransactFn Transact() {
        return [this](const uint8_t* m, size_t size, std::vector<uint8_t>* reply, DWORD waitMs) -> DWORD {
            Sent s{WordAt(m, 2), WordAt(m, 3), 0, {}, waitMs};
            if (s.variable == kBccmdVarPs) {
                s.key = WordAt(m, 5);
                for (size_t i = 8; i < size / 2; ++i)
                    s.value.push_back(WordAt(m, i));
            }
            // Recorded before the answer is played, so a transaction that then fails still counts
            // as sent.
            sent.push_back(s);
            int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.pop_front();
            if (answer == -2)
                return ERROR_SERVICE_NOT_ACTIVE;
            // The reply echoes the request with 1 in its first byte and the status in the low byte
            // of word 4. For -1 it stays untouched while the transaction reports success.
            if (answer >= 0) {
                std::vector<uint8_t> r(m, m + size);
                r[0] = 1;
                r[8] = static_cast<uint8_t>(answer);
                *reply = r;
            }
            return ERROR_SUCCESS;
        };
    }
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Reads the text through a read-only memory stream, so the const_cast leads to no write. Numbering
// goes on from the caller's seq, which afterwards holds the next number.
DWORD RunFile(ScriptedChip& chip, const std::string& text, uint16_t* seq) {
    CBccmdCommands commands(chip.Transact());
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    DWORD result = commands.ParsePsrLines(seq, f);
    std::fclose(f);
    return result;
}

} // namespace

// Lines starting with '&' or '?' are written; the comment, the blank line and the key without a
// value use up no number, so three keys leave seq at 3. The reset runs on a counter of its own.
TEST(BccmdCommands, KeysGoOutInOrderWithRunningNumbersAndTheResetCarriesZero) {
    ScriptedChip chip;
    uint16_t seq = 0;
    EXPECT_EQ(RunFile(chip, "// unit keys\n&0001 = 0012 3456\n\n?01fe = 6\n&0215 =\n&03 = \"ab\"\n", &seq),
              0u);
    ASSERT_EQ(chip.sent.size(), 3u);
    EXPECT_EQ(chip.sent[0].key, 0x0001);
    EXPECT_EQ(chip.sent[0].value, (std::vector<uint16_t>{0x0012, 0x3456}));
    EXPECT_EQ(chip.sent[0].waitMs, CBccmdCommands::kKeyWaitMs);
    EXPECT_EQ(chip.sent[1].seq, 1);
    EXPECT_EQ(chip.sent[1].key, 0x01FE);
    EXPECT_EQ(chip.sent[2].value, (std::vector<uint16_t>{'a', 'b', '"', '\n'}));
    EXPECT_EQ(seq, 3);

    uint16_t resetSeq = 0;
    CBccmdCommands commands(chip.Transact());
    EXPECT_EQ(commands.WarmReset(&resetSeq), 0u);
    EXPECT_EQ(chip.sent.back().variable, kBccmdVarWarmReset);
    EXPECT_EQ(chip.sent.back().seq, 0);
    EXPECT_EQ(chip.sent.back().waitMs, CBccmdCommands::kResetWaitMs);

    ScriptedChip quiet;
    seq = 0;
    EXPECT_EQ(RunFile(quiet, "", &seq), 0u);
    EXPECT_EQ(RunFile(quiet, "# nothing\n&0 = 1\n", &seq), 0u);
    EXPECT_TRUE(quiet.sent.empty());
}

// Here seq counts the transactions that came through, whatever the chip said: a bad status on the
// second write leaves 2, a missing reply to the first leaves 1. When the second transaction itself
// fails, two were sent but seq stays 1, and its error is passed on unchanged.
TEST(BccmdCommands, AFailedWriteEndsTheFileAndTheLaterKeysStayUnwritten) {
    struct Case {
        const char* name;
        std::deque<int> answers;
        std::string file;
        DWORD result;
        size_t sent;
        uint16_t seq;
    } cases[] = {
        {"status", {0, 3}, "&1 = 1\n&2 = 2\n&3 = 3\n", ERROR_INVALID_DATA, 2, 2},
        {"no reply", {-1}, "&1 = 1\n&2 = 2\n", ERROR_INVALID_DATA, 1, 1},
        {"link down", {0, -2}, "&1 = 1\n&2 = 2\n&3 = 3\n", ERROR_SERVICE_NOT_ACTIVE, 2, 1},
        // The message cannot hold 121 words: nothing is sent for that line and the file ends.
        {"121 words", {}, "&1 = 1\n&2 =" + Repeat(" 1", 121) + "\n&3 = 3\n", ERROR_INVALID_DATA, 1, 1},
        {"120 words", {}, "&1 = 1\n&2 =" + Repeat(" 1", 120) + "\n&3 = 3\n", 0, 3, 3},
    };
    for (Case& c : cases) {
        ScriptedChip chip;
        chip.answers = c.answers;
        uint16_t seq = 0;
        EXPECT_EQ(RunFile(chip, c.file, &seq), c.result) << c.name;
        EXPECT_EQ(chip.sent.size(), c.sent) << c.name;
        EXPECT_EQ(seq, c.seq) << c.name;
    }
}

// The file is opened before anything goes to the chip, so its absence is reported with no
// transaction made.
TEST(BccmdCommands, AMissingFileWritesNothing) {
    ScriptedChip chip;
    CBccmdCommands commands(chip.Transact());
    uint16_t seq = 0;
    EXPECT_EQ(commands.ConfigureChip(&seq, u"\\Nowhere\\PSConfig.psr"),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(chip.sent.empty());
}
