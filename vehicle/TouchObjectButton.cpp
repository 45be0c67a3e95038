/*
 * Turns touch down and up into a key's press and release, passing on the cancel flag.
 */
#include "TouchObjectButton.h"

#include "KeyManager.h"

void CTouchObjectButton::OnTouchDown(POINT) {
    CKeyManager::GetInstance()->OnKeyDown(m_record.code);
}

void CTouchObjectButton::OnTouchUp(POINT, BOOL bCancel) {
    CKeyManager::GetInstance()->OnKeyUp(m_record.code, bCancel);
}
