// One station as RDS describes it: 116 bytes, the same in memory and in the RDS database file
// (little-endian, fields back to back).
#pragma once

#include "windows.h"

constexpr int kRdsAFMax = 25;    // codes a list holds
constexpr int kRdsAFFilled = 24; // codes a decoded list is filled with at most
constexpr WORD kRdsNoPI = 0xFFFF;

// An alternative-frequency list: the count announced (0..25), the codes filled (0..24), the codes,
// each an FM channel 1..204 (87.6 .. 107.9 MHz).
struct RdsAFBlock {
    BYTE byCount;
    BYTE byFilled;
    BYTE codes[kRdsAFMax];
};
static_assert(sizeof(RdsAFBlock) == 27);

struct RdsStationRecord {
    DWORD dwFreq;     // Hz, where the last group was decoded
    DWORD dwCycles;   // plain-mode cycles run on this station
    WORD wPI;         // kRdsNoPI while not known
    WORD wReserved;   // 0
    BYTE byTP;        // block B bit 10
    BYTE byTA;        // block B bit 4 of groups 0A/0B
    BYTE byPTY;       // block B bits 9-5
    BYTE reserved[2]; // 0
    BYTE ps[8];
    BYTE rt[64];
    RdsAFBlock af;
};
constexpr size_t kRdsStationRecordBytes = 116;
static_assert(sizeof(RdsStationRecord) == kRdsStationRecordBytes);

// An FM frequency's channel: 0 is 87.5 MHz, 205 is 108.0 MHz; an AF code n is channel n.
constexpr int kRdsChannels = 206;
inline int RdsChannelOf(DWORD dwFreq) {
    return static_cast<int>(dwFreq / 100000) - 875;
}
inline DWORD RdsFreqOfChannel(int iChannel) {
    return static_cast<DWORD>(iChannel + 875) * 100000;
}
inline bool RdsInFMBand(DWORD dwFreq) {
    return dwFreq >= 87500000 && dwFreq <= 108000000;
}
