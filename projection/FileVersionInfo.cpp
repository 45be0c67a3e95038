/*
 * Reads a module's version resource into a byte block, copies out the fixed part and the first
 * language and code page pair, and uses that pair to look up strings in the same block. Load has
 * to come before GetString, and it first resets what an earlier Load left.
 */
#include "FileVersionInfo.h"

#include <cstring>

BOOL CFileVersionInfo::Load(const WCHAR* pszModule) {
    m_Fixed = {};
    m_wLanguage = 0;
    m_wCodePage = 1252;
    m_Block.clear();
    WCHAR path[MAX_PATH] = {};
    HMODULE module = GetModuleHandle(pszModule);
    // A module loaded in this process is read by its full path; otherwise the given name is used.
    const WCHAR* name = module && GetModuleFileName(module, path, MAX_PATH) ? path : pszModule;
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSize(name, &handle);
    if (size == 0)
        return FALSE;
    m_Block.resize(size);
    if (!GetFileVersionInfo(name, handle, size, m_Block.data()))
        return FALSE;
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValue(m_Block.data(), u"\\", &value, &length) && length >= sizeof m_Fixed)
        std::memcpy(&m_Fixed, value, sizeof m_Fixed);
    if (VerQueryValue(m_Block.data(), u"\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
        std::memcpy(&m_wLanguage, value, 2);
        std::memcpy(&m_wCodePage, static_cast<BYTE*>(value) + 2, 2);
    }
    return m_Fixed.dwSignature == VS_FFI_SIGNATURE;
}

CWideString CFileVersionInfo::GetString(const WCHAR* pszName) const {
    if (m_Block.empty())
        return CWideString(u"");
    WCHAR query[128];
    // Language 0x0409 with code page 1252 gives the table name 040904e4.
    swprintf(query, 128, u"\\StringFileInfo\\%04x%04x\\%s", m_wLanguage, m_wCodePage, pszName);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(m_Block.data(), query, &value, &length) || length == 0)
        return CWideString(u"");
    return CWideString(static_cast<const WCHAR*>(value));
}
