// The RDS groups the tuner hands over, decoded into a station record: ten bytes, blocks A-D
// big-endian and an error word whose bit pairs 15-14 .. 9-8 mark blocks A .. D bad. Pure: no I/O.
#pragma once

#include "radio/RdsStationRecord.h"

enum RdsGroupType { RDS_GROUP_0A = 0, RDS_GROUP_0B = 1, RDS_GROUP_2A = 4, RDS_GROUP_2B = 5 };

class CRdsGroupCodec {
public:
    static constexpr size_t kGroupBytes = 10;

    // 0 when block A or B is bad (the PI is taken when only B is), else 1 with the group's fields in
    // the record. Data of a bad block is never used.
    static int RdsParse(DWORD dwFreq, const BYTE* pBlocks, RdsStationRecord* pRecord);
    // The group type code, block B >> 11 (0 = 0A, 1 = 0B, 4 = 2A, 5 = 2B).
    static int GroupType(const BYTE* pBlocks);
    static bool BlockGood(const BYTE* pBlocks, int iBlock);
    static WORD Block(const BYTE* pBlocks, int iBlock);

    // The European programme-type names; 255 "All Type", other values "Unknown PTY".
    static const WCHAR* GetPTYName(int iType);

    // The station name as shown: the eight bytes in the UI's code page (Windows-1251 for Russian, else
    // GB2312), blanks at the end dropped down to the first character and up to seven leading ones
    // skipped. Empty when the first byte is 0. cch holds at least 9.
    static void PSText(const BYTE* pPS, BOOL bCyrillic, WCHAR* pText, size_t cch);
    // The radio text as shown: the 64 bytes in at most 128 characters; when more than one came, CR and
    // LF become blanks and blanks at the end go. False when nothing came. cch holds at least 129.
    static bool RTText(const BYTE* pRT, BOOL bCyrillic, WCHAR* pText, size_t cch);

private:
    static void TakeAF(BYTE code, RdsAFBlock* pAF);
};

// A station name is shown once the same eight bytes came twice in a row: a change arms the display, the
// repeat shows it, a third alike shows nothing new.
class CRdsPSRepeat {
public:
    // True when these bytes are to be shown now.
    bool Take(const BYTE* pPS);
    void Reset();

private:
    BYTE m_last[8] = {};
    bool m_bArmed = true;
    bool m_bHaveLast = false;
};
