// A module's version information: the fixed information, the first translation and the texts.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "windows.h"
#include "winver.h"

class CFileVersionInfo {
public:
    // TRUE when the module's block holds the fixed information's signature.
    BOOL Load(const WCHAR* pszModule);
    // Empty when absent.
    CWideString GetString(const WCHAR* pszName) const;
    const VS_FIXEDFILEINFO& Fixed() const { return m_Fixed; }
    WORD Language() const { return m_wLanguage; }
    WORD CodePage() const { return m_wCodePage; }

private:
    std::vector<BYTE> m_Block;
    VS_FIXEDFILEINFO m_Fixed = {};
    WORD m_wLanguage = 0;
    WORD m_wCodePage = 1252;
};
