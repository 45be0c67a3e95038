/*
 * Controls the home screen's media tile by sending each request through Operate to the texture
 * manager's owner; without a manager or an owner the request is dropped.
 */
#include "HomeMediaTile.h"

#include <cstdint>

#include "gui/TexManagerGL.h"
#include "shell/GUI_Quillon.h"
#include "Widget.h"

void CHomeMediaTile::Operate(CTexManagerGL* pTexManager, int idControl, int idOperation, void* pData) {
    if (pTexManager && pTexManager->GetOwner())
        pTexManager->GetOwner()->OperateHomeWidget(kWidget, static_cast<UINT>(idControl),
                                                   static_cast<LPARAM>(idOperation), pData);
}

// The value itself travels in the pointer here, while Source passes an address to be filled in.
void CHomeMediaTile::SetSource(CTexManagerGL* pTexManager, DWORD source) {
    Operate(pTexManager, kSource, WIDGET_OP_SET_VALUE,
            reinterpret_cast<void*>(static_cast<uintptr_t>(source)));
}

// Returns 0 when Operate has nowhere to send the request.
DWORD CHomeMediaTile::Source(CTexManagerGL* pTexManager) {
    DWORD source = 0;
    Operate(pTexManager, kSource, WIDGET_OP_GET_VALUE, &source);
    return source;
}

void CHomeMediaTile::SetText(CTexManagerGL* pTexManager, int idControl, const WCHAR* text) {
    Operate(pTexManager, idControl, WIDGET_OP_SET_TEXT, const_cast<WCHAR*>(text));
}

void CHomeMediaTile::SetFlag(CTexManagerGL* pTexManager, int idControl, int idOperation, BOOL flag) {
    // The operation gets the address of this local, which is valid only during the call.
    int value = flag ? 1 : 0;
    Operate(pTexManager, idControl, idOperation, &value);
}

// The two flags are opposites: while playing, kPlay gets 0 and kPause gets 1.
void CHomeMediaTile::ShowPlaying(CTexManagerGL* pTexManager, BOOL bPlaying) {
    SetFlag(pTexManager, kPlay, WIDGET_OP_PLUGIN, !bPlaying);
    SetFlag(pTexManager, kPause, WIDGET_OP_PLUGIN, bPlaying);
}
