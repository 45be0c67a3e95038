/*
 * Serves the bytes of one resource from a heap copy, which the first successful Bytes call makes
 * through the loader. Later calls return the same pointer without taking the lock.
 */
#include "TxtResourceTable.h"

#include <utility>

CTxtResourceTable::CTxtResourceTable(int id, Loader loader) : m_id(id), m_loader(std::move(loader)) {}

const BYTE* CTxtResourceTable::Bytes(DWORD* size) {
    // Lists and the media scan may ask from different threads: load once, under the lock.
    if (!m_loaded.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(m_loadLock);
        if (!m_loaded.load(std::memory_order_relaxed)) {
            std::vector<BYTE> bytes;
            if (!m_loader(m_id, &bytes) || bytes.empty()) {
                *size = 0;
                return nullptr;
            }
            // The vector is filled before the release store, which pairs with the acquire load
            // above: a thread that sees the flag set also sees the finished bytes, and they do not
            // change again.
            m_bytes = std::move(bytes);
            m_loaded.store(true, std::memory_order_release);
        }
    }
    *size = static_cast<DWORD>(m_bytes.size());
    return m_bytes.data();
}

bool CTxtResourceTable::LoadProgramResource(int id, std::vector<BYTE>* bytes) {
    HRSRC info = FindResource(nullptr, MAKEINTRESOURCE(id), u"TXT");
    if (!info)
        return false;
    HGLOBAL data = LoadResource(nullptr, info);
    DWORD size = SizeofResource(nullptr, info);
    const auto* first = static_cast<const BYTE*>(data ? LockResource(data) : nullptr);
    if (!first || size == 0)
        return false;
    bytes->assign(first, first + size);
    return true;
}
