// The texture manager: the pictures of the loaded skin as GL textures under their ids, textures
// added at run time, kept raw copies, and every GL object's way to the controller and the settings.
// GUI thread only; textures belong to its GL context.
#pragma once

#include "base/WideString.h"
#include "NodeList.h"
#include "windows.h"

class CGUI_Quillon;
class CAppConfig;
class CTextureGL;
class CImageBufferGL;

class CTexManagerGL {
public:
    CTexManagerGL(CGUI_Quillon* pOwner, CAppConfig* pConfig);
    // Deletes the kept images, then releases and deletes every texture.
    virtual ~CTexManagerGL();
    // Kept for the objects that call through the manager's table; does nothing.
    virtual void Reserved() {}
    CTexManagerGL(const CTexManagerGL&) = delete;
    CTexManagerGL& operator=(const CTexManagerGL&) = delete;

    CGUI_Quillon* GetOwner() const { return m_pOwner; }
    CAppConfig* GetConfig() const { return m_pConfig; }
    const CWideString& GetSkinName() const { return m_strSkinName; }
    const CWideString& GetSkinPath() const { return m_strSkinPath; }

    // Adds a texture for every record of the skin whose id is not in the map yet. FALSE for a null
    // path, a file that cannot be opened or read, and a damaged file (then nothing is added).
    BOOL LoadSkin(const WCHAR* path);
    // Puts the skin's picture of id back into its texture; TRUE also when the file has no such id.
    // FALSE when the file cannot be opened or is damaged up to the record.
    BOOL ReloadTextureFromSkin(int id, const WCHAR* path);

    // Null, logged, when the id has none.
    CTextureGL* GetTexture(int id);
    // For controls that may be built without a manager: null then.
    static CTextureGL* TextureOf(CTexManagerGL* pManager, int id) {
        return pManager ? pManager->GetTexture(id) : nullptr;
    }
    CImageBufferGL* GetImage(int id);

    // FALSE at once for an id already in the map, or when the texture cannot be made.
    BOOL AddTextureFromRaw(int id, const BYTE* pixels, int width, int height, int bytesPerPixel,
                           BOOL keepImage, int filter, int formatCode);
    BOOL AddTextureFromFile(int id, const WCHAR* path, int width, int height, BOOL keepImage, int filter,
                            BOOL blur, int blurRadius);
    // The existing texture of id gets new pixels in place; FALSE when there is none.
    BOOL UpdateTextureFromFileBuffer(int id, const void* data, int length, int border, int filter);
    BOOL ReloadTextureFromBuff(int id, const BYTE* pixels, int border, int width, int height,
                               int bytesPerPixel, BOOL withImage, int filter, int formatCode);

private:
    // A new texture, and an image beside it when keepImage; FALSE (nothing left over) when the id is
    // taken or memory runs out.
    BOOL Allocate(int id, BOOL keepImage, CTextureGL** ppTexture, CImageBufferGL** ppImage) const;
    // Takes both or neither: on failure the texture and the image are destroyed.
    BOOL Keep(int id, CTextureGL* pTexture, CImageBufferGL* pImage, BOOL created);

    CGUI_Quillon* m_pOwner;
    CAppConfig* m_pConfig;
    CWideString m_strSkinName;
    CWideString m_strSkinPath;
    CNodeList m_listTexture;
    CNodeList m_listImage;
};
