// A touch key: presses its raw key code in the key manager while a finger is on it.
#pragma once

#include "TouchObject.h"

class CTouchObjectButton : public CTouchObject {
public:
    using CTouchObject::CTouchObject;
    void OnTouchDown(POINT pt) override;
    void OnTouchUp(POINT pt, BOOL bCancel) override;
};
