/*
 * Keeps the learned-key record in memory and in its file, and exchanges it with the MCU through
 * the commander. UpdateSteerWheelValue loads or creates the file and downloads the table, while
 * QueryTick and OnQueryAnswer take turns to ask for one key after another. Both routes feed
 * ShowKeyValue, whose list CheckCalibrate reduces to one calibrated flag. In the new study
 * version, answers go into the record in memory and reach the file when OnResistance writes it.
 */
#include "SteerWheelKeyData.h"

#include <algorithm>
#include <cstdio>

#include "vehicle/Commander.h"

namespace {

constexpr BYTE kCmdKeyNum = 109;
constexpr BYTE kCmdKeyValue = 110;
constexpr BYTE kCmdKeyLine = 111;
constexpr BYTE kCmdResistance = 112;
constexpr BYTE kCmdStatus = 113;
constexpr BYTE kCmdQuery = 184;
constexpr BYTE kCmdCancel = 186;
constexpr BYTE kDefaultLine = 3;
constexpr const WCHAR* kPage = u"CPanelSettingAdvanced::UpdateSteerWheelValue";
constexpr const WCHAR* kOnMcu = u"CPanelSettingAdvanced::OnMCUCmd";

BOOL FolderExists() {
    return GetFileAttributes(CSteerWheelKeyData::kFolder) != INVALID_FILE_ATTRIBUTES;
}

// CreateDirectory makes just the last part of a path, so the parent comes first. A folder that
// already exists makes the call fail, which does no harm here.
void MakeFolder() {
    CreateDirectory(u"\\ResidentFlash\\", nullptr);
    CreateDirectory(CSteerWheelKeyData::kFolder, nullptr);
}

// Both ends of the byte range, 0 and 255 (kNotLearned), count as not learned.
BOOL IsLearned(BYTE level) {
    return level >= 1 && level <= 254;
}

} // namespace

CSteerWheelKeyData::CSteerWheelKeyData() : m_record(DefaultRecord()) {}

// Key k occupies bytes 2 + 3k to 4 + 3k: key 0 has bytes 2 to 4 and code 32, key 11 has bytes 35
// to 37 and code 43. The resistance and status bytes stay 0.
std::array<BYTE, CSteerWheelKeyData::kRecordSize> CSteerWheelKeyData::DefaultRecord() {
    std::array<BYTE, kRecordSize> r{};
    for (int k = 0; k < kEntries; ++k) {
        r[2 + 3 * k] = static_cast<BYTE>(kFirstCode + k);
        r[3 + 3 * k] = kNotLearned;
        r[4 + 3 * k] = kDefaultLine;
    }
    return r;
}

BOOL CSteerWheelKeyData::WriteRecord() const {
    FILE* f = _wfopen(kFile, u"wb");
    if (!f)
        return FALSE;
    const bool written = fwrite(m_record.data(), 1, m_record.size(), f) == m_record.size();
    // Buffered bytes may reach the file as late as fclose, so its result counts too. It stands
    // first in the condition so that the file is closed even after a short write.
    return fclose(f) == 0 && written;
}

void CSteerWheelKeyData::LogRecord() const {
    NKDbgPrintfW(u"STW Status=%d, Resistance=%d\r\n", Status(), Resistance());
    for (int k = 0; k < kEntries; ++k)
        NKDbgPrintfW(u"key[%d]:Key_num=0x%x, Key_value=0x%x, Key_line=%d\r\n", k, m_record[2 + 3 * k],
                     m_record[3 + 3 * k], m_record[4 + 3 * k]);
}

// The folder's presence, not the file's, decides between writing defaults and loading. A failed
// open returns before anything is sent; with a null sender the record is still loaded, though the
// answer is FALSE.
BOOL CSteerWheelKeyData::UpdateSteerWheelValue(CCommander* pSender) {
    if (!FolderExists()) {
        NKDbgPrintfW(u"APP:MSG[%s] Restore default STW value\r\n", kPage);
        ResetRecord();
        MakeFolder();
        if (!WriteRecord()) {
            NKDbgPrintfW(u"APP:ERR[%s] STW_DATA_FILE_PATH open fail\r\n", kPage);
            return FALSE;
        }
    } else {
        FILE* f = _wfopen(kFile, u"rb");
        if (!f) {
            NKDbgPrintfW(u"APP:ERR[%s] STW_DATA_FILE_PATH open fail\r\n", kPage);
            return FALSE;
        }
        // A short file replaces only the bytes it has.
        BYTE bytes[kRecordSize];
        // A file of 20 bytes, for example, replaces the two leading bytes and keys 0 to 5; keys 6
        // to 11 keep what the record held before.
        const size_t n = fread(bytes, 1, kRecordSize, f);
        std::copy(bytes, bytes + n, m_record.begin());
        fclose(f);
    }
    if (!pSender) {
        NKDbgPrintfW(u"APP:ERR[%s] m_pCommander = NULL \r\n", kPage);
        return FALSE;
    }
    NKDbgPrintfW(u"STW Status=%d, Resistance=%d\r\n", Status(), Resistance());
    pSender->SendCmd(kCmdStatus, Status(), FALSE);
    pSender->SendCmd(kCmdResistance, Resistance(), FALSE);
    for (int k = 0; k < kEntries; ++k) {
        const BYTE code = m_record[2 + 3 * k], level = m_record[3 + 3 * k], line = m_record[4 + 3 * k];
        NKDbgPrintfW(u"key[%d]:Key_num=0x%x, Key_value=0x%x, Key_line=%d\r\n", k, code, level, line);
        pSender->SendCmd(kCmdKeyNum, code, FALSE);
        pSender->SendCmd(kCmdKeyValue, level, FALSE);
        pSender->SendCmd(kCmdKeyLine, line, FALSE);
        // The downloaded levels count towards calibration just when the status byte is 1;
        // otherwise the list stays as it was.
        if (Status() == 1)
            ShowKeyValue(code, level);
    }
    CheckCalibrate();
    return TRUE;
}

// Ignored unless the new study version is set. The whole record is written, so levels stored by
// OnQueryAnswer are saved along with the number.
void CSteerWheelKeyData::OnResistance(BYTE value) {
    NKDbgPrintfW(u"MSG:OnMCUCmd: MCU_KEY_STUDY_RESISTANCE[%d] \r\n", value);
    if (!m_bStudyVersionNew)
        return;
    m_record[0] = value;
    if (!FolderExists())
        MakeFolder();
    if (WriteRecord()) {
        NKDbgPrintfW(u"APP:MSG[%s] Study Successfully\r\n", kOnMcu);
        LogRecord();
    } else {
        NKDbgPrintfW(u"APP:ERR[%s] STW_DATA_FILE_PATH open fail\r\n", kOnMcu);
    }
}

BOOL CSteerWheelKeyData::QueryTick(CCommander* pSender) {
    // The timer keeps running during an update, but no key is asked and the step stays where it
    // is.
    if (m_bMcuUpdating)
        return TRUE;
    // Every key has been asked: the loop ends without a query past the table.
    if (m_step >= kQuerySteps) {
        m_state = kIdle;
        CheckCalibrate();
        return FALSE;
    }
    m_state = kQuerying;
    // Step 0 asks for code 32 and step 12 for code 44. The step moves on in OnQueryAnswer alone,
    // so a tick without an answer in between asks for the same key again.
    m_code = CodeOfStep(m_step);
    if (pSender)
        pSender->SendCmd(kCmdQuery, m_code, FALSE);
    return TRUE;
}

// The answer carries no key code, so it is credited to m_code, the key asked last; an answer
// outside a query is dropped.
void CSteerWheelKeyData::OnQueryAnswer(BYTE level) {
    if (m_state != kQuerying)
        return;
    ShowKeyValue(m_code, level);
    if (m_bStudyVersionNew) {
        const int k = m_code - kFirstCode;
        // HOME, code 44, gives k = 12, which has no place in the record and would write past its
        // end.
        if (k >= 0 && k < kEntries)
            m_record[3 + 3 * k] = level;
        return;
    }
    m_state = kIdle;
    ++m_step;
}

// Resets the record in memory and leaves the file as it is. The MCU is told last, and the local
// state is cleared even without a sender.
void CSteerWheelKeyData::Cancel(CCommander* pSender) {
    NKDbgPrintfW(u"MSG:[%s]: \r\n", u"CPanelSettingAdvanced::ClearSTW");
    m_state = kIdle;
    for (int k = 0; k < kEntries; ++k)
        ShowKeyValue(static_cast<BYTE>(kFirstCode + k), kNotLearned);
    ResetRecord();
    if (pSender)
        pSender->SendCmd(kCmdCancel, 0, FALSE);
}

void CSteerWheelKeyData::OnUpdateStatus(BYTE value) {
    // Once value 2 has set the flag, later values are ignored and QueryTick goes on idling.
    if (m_bMcuUpdating)
        return;
    NKDbgPrintfW(u"MSG:[CPanelSettingAdvanced::OnMCUCmd]: updating: %d\r\n", value);
    m_bMcuUpdating = value == 2;
}

// Once a learned entry is kept the calibration answer is settled, so nothing more is kept after it.
void CSteerWheelKeyData::ShowKeyValue(BYTE code, BYTE level) {
    const BOOL learned = IsLearned(level);
    const bool settled =
        std::any_of(m_keyValues.begin(), m_keyValues.end(), [](const KeyValue& e) { return e.learned; });
    if (settled || (!learned && m_keyValues.size() >= kMaxUnlearnedEntries))
        return;
    m_keyValues.push_back({code, level, learned});
}

// Levels 255, 255 and 90 log a count of 2 and set the flag; a list without a learned entry, or an
// empty one, clears it.
void CSteerWheelKeyData::CheckCalibrate() {
    BYTE count = 0;
    m_bCalibrated = 0;
    for (const KeyValue& e : m_keyValues) {
        if (e.learned) {
            m_bCalibrated = 1;
            break;
        }
        ++count;
    }
    NKDbgPrintfW(u"MSG:[%s]: invalid STW count :%d m_bCalibrated:%d\r\n",
                 u"CPanelSettingAdvanced::CheckCalibrate", count, m_bCalibrated);
}
