/*
 * Keeps textures, and raw image copies beside some of them, in two lists under the same ids. A new
 * entry takes three steps: Allocate refuses a taken id and makes the empty objects, the texture is
 * created from its source with the image passed along, and Keep files both or destroys both.
 * Updates skip these steps and give a texture already in the list new pixels. Whatever the lists
 * hold belongs to the manager until its destructor runs.
 */
#include "TexManagerGL.h"

#include <GLES/gl.h>

#include <new>

#include "ImageBufferGL.h"
#include "TextureGL.h"

CTexManagerGL::CTexManagerGL(CGUI_Quillon* pOwner, CAppConfig* pConfig)
    : m_pOwner(pOwner), m_pConfig(pConfig) {}

CTexManagerGL::~CTexManagerGL() {
    // The data is cast back to its own type so that the right destructor runs. Only the data goes
    // here; the nodes last until RemoveAll, so p->pNext can still be read after the delete.
    for (const CNodeList::Node* p = m_listImage.GetHead(); p; p = p->pNext)
        delete static_cast<CImageBufferGL*>(p->pData);
    for (const CNodeList::Node* p = m_listTexture.GetHead(); p; p = p->pNext) {
        auto* pTexture = static_cast<CTextureGL*>(p->pData);
        pTexture->Release();
        delete pTexture;
    }
    m_listImage.RemoveAll();
    m_listTexture.RemoveAll();
}

CTextureGL* CTexManagerGL::GetTexture(int id) {
    // A hit becomes the list's current entry, which GetCurData then reads, so no other lookup may
    // come between the two calls.
    if (m_listTexture.FindByKey(id))
        return static_cast<CTextureGL*>(m_listTexture.GetCurData());
    NKDbgPrintfW(u"GetTexture FAILED!:%d.\n", id);
    return nullptr;
}

CImageBufferGL* CTexManagerGL::GetImage(int id) {
    if (m_listImage.FindByKey(id))
        return static_cast<CImageBufferGL*>(m_listImage.GetCurData());
    NKDbgPrintfW(u"GetImage FAILED!:%d.\n", id);
    return nullptr;
}

BOOL CTexManagerGL::Keep(int id, CTextureGL* pTexture, CImageBufferGL* pImage, BOOL created) {
    if (!created) {
        // Same order as in the destructor: Release first, then delete. The image may be null here,
        // which delete ignores.
        pTexture->Release();
        delete pTexture;
        delete pImage;
        return FALSE;
    }
    m_listTexture.Add(pTexture, id);
    if (pImage)
        m_listImage.Add(pImage, id);
    return TRUE;
}

BOOL CTexManagerGL::Allocate(int id, BOOL keepImage, CTextureGL** ppTexture, CImageBufferGL** ppImage) const {
    // Checked before anything is allocated, so a repeated id costs nothing and the entry already
    // there stays untouched.
    if (m_listTexture.PeekByKey(id))
        return FALSE;
    auto* pTexture = new (std::nothrow) CTextureGL;
    CImageBufferGL* pImage = keepImage ? new (std::nothrow) CImageBufferGL : nullptr;
    // Either allocation may have failed alone; deleting both covers each case, and the caller's
    // pointers are not written.
    if (!pTexture || (keepImage && !pImage)) {
        delete pTexture;
        delete pImage;
        return FALSE;
    }
    *ppTexture = pTexture;
    *ppImage = pImage;
    return TRUE;
}

BOOL CTexManagerGL::AddTextureFromRaw(int id, const BYTE* pixels, int width, int height, int bytesPerPixel,
                                      BOOL keepImage, int filter, int formatCode) {
    CTextureGL* pTexture = nullptr;
    CImageBufferGL* pImage = nullptr;
    if (!Allocate(id, keepImage, &pTexture, &pImage))
        return FALSE;
    BOOL created = pTexture->CreateFromRaw(pixels, width, height, bytesPerPixel, filter, formatCode, pImage);
    return Keep(id, pTexture, pImage, created);
}

BOOL CTexManagerGL::AddTextureFromFile(int id, const WCHAR* path, int width, int height, BOOL keepImage,
                                       int filter, BOOL blur, int blurRadius) {
    CTextureGL* pTexture = nullptr;
    CImageBufferGL* pImage = nullptr;
    if (!Allocate(id, keepImage, &pTexture, &pImage))
        return FALSE;
    BOOL created = pTexture->LoadFromFile(path, width, height, nullptr, filter, pImage, blur, blurRadius);
    return Keep(id, pTexture, pImage, created);
}

BOOL CTexManagerGL::UpdateTextureFromFileBuffer(int id, const void* data, int length, int border,
                                                int filter) {
    auto* pTexture = static_cast<CTextureGL*>(m_listTexture.PeekByKey(id));
    // A negative length would read as a huge unsigned count.
    if (!pTexture || !data || length <= 0)
        return FALSE;
    return pTexture->UpdateFromFileBuffer(static_cast<const BYTE*>(data), static_cast<UINT>(length), border,
                                          filter);
}

BOOL CTexManagerGL::ReloadTextureFromBuff(int id, const BYTE* pixels, int border, int width, int height,
                                          int bytesPerPixel, BOOL withImage, int filter, int formatCode) {
    auto* pTexture = static_cast<CTextureGL*>(m_listTexture.PeekByKey(id));
    if (!pTexture)
        return FALSE;
    // When no copy was kept for this id, GetImage logs that and the update goes ahead with a null
    // image.
    CImageBufferGL* pImage = withImage ? GetImage(id) : nullptr;
    return pTexture->UpdateFromRaw(pixels, border, width, height, bytesPerPixel, filter, formatCode, pImage);
}
