// One "TXT" resource of the program, copied to the heap on first use and kept for the process.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "windows.h"

class CTxtResourceTable {
public:
    // Fills the bytes of a resource; false when it is not there.
    using Loader = std::function<bool(int id, std::vector<BYTE>* bytes)>;

    explicit CTxtResourceTable(int id, Loader loader = LoadProgramResource);

    // The bytes, loading them when first asked; null (and nothing kept, so the next call tries
    // again) while the resource cannot be loaded.
    const BYTE* Bytes(DWORD* size);

    // Reads the program's own resource of type "TXT".
    static bool LoadProgramResource(int id, std::vector<BYTE>* bytes);

private:
    int m_id;
    Loader m_loader;
    std::mutex m_loadLock;
    std::atomic<bool> m_loaded{false};
    std::vector<BYTE> m_bytes;
};
