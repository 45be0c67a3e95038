// The texture and skin manager: every GL object's way to the settings. For now LoadSkin checks the
// file and keeps its path; the textures of the skin come with the toolkit.
#pragma once

#include "WideString.h"
#include "windows.h"

class CGUI_Quillon;
class CAppConfigProxy;

class CTexManagerGL {
public:
    CTexManagerGL(CGUI_Quillon* pOwner, CAppConfigProxy* pConfig);
    virtual ~CTexManagerGL() = default;
    CTexManagerGL(const CTexManagerGL&) = delete;
    CTexManagerGL& operator=(const CTexManagerGL&) = delete;

    CGUI_Quillon* GetOwner() const { return m_pOwner; }
    CAppConfigProxy* GetConfig() const { return m_pConfig; }

    // FALSE for a null path or a file that cannot be opened (logged).
    BOOL LoadSkin(const WCHAR* path);
    const CWideString& GetSkinPath() const { return m_strSkinPath; }

private:
    CGUI_Quillon* m_pOwner;
    CAppConfigProxy* m_pConfig;
    CWideString m_strSkinName;
    CWideString m_strSkinPath;
};
