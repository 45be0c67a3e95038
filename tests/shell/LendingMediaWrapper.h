// The media controller of the ring tone's tests: it lends the engine the test gives it (taking a
// reference) instead of making one at Initialize.
#pragma once

#include "media/PanelMediaWrapper.h"

class LendingMediaWrapper : public CPanelMediaWrapper {
public:
    explicit LendingMediaWrapper(IMediaEngine* pEngine) {
        if (pEngine)
            pEngine->AddRef();
        m_pEngine = pEngine;
    }
};
