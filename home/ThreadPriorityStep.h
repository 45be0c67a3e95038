// The launcher's priority step on another program's busy threads: each thread of the process whose
// user time exceeds the limit gets its priority plus the step, held in the band 249..255 (on the
// unit's scale a larger number runs later: the band of the shell's own threads).
#pragma once

#include "windows.h"

class CThreadPriorityStep {
public:
    static int Stepped(int oldPriority, int priorityDiff);
    // Walks the thread snapshot, logging each thread of the process and each change.
    static void Apply(DWORD dwProcessId, int priorityDiff, DWORD limitMs);

    static constexpr int kLowest = 255;
    static constexpr int kHighest = 249;
};
