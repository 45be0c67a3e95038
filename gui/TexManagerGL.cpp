#include "TexManagerGL.h"

#include <cstdio>

CTexManagerGL::CTexManagerGL(CGUI_Quillon* pOwner, CAppConfigProxy* pConfig)
    : m_pOwner(pOwner), m_pConfig(pConfig) {}

BOOL CTexManagerGL::LoadSkin(const WCHAR* path) {
    if (!path)
        return FALSE;
    FILE* file = _wfopen(path, u"rb");
    if (!file) {
        NKDbgPrintfW(u"Skin file not found %s.\n", path);
        return FALSE;
    }
    DWORD t0 = GetTickCount();
    NKDbgPrintfW(u"--Bengin to read Skin file....%s\n", path);
    m_strSkinPath = path;
    fclose(file);
    NKDbgPrintfW(u"---End to read skin file....%d ms\n", GetTickCount() - t0);
    return TRUE;
}
