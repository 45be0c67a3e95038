// A control that is a container for the status bar: the control's slots and eight of its own that the
// status bar implements.
#pragma once

#include "ControlGL.h"

class CContainerGL : public CControlGL {
public:
    virtual void SetTitle(const WCHAR* pszText) = 0;
    // -1 in signal, battery or service keeps the stored value.
    virtual void SetBTStatus(int state, int signal, int battery, int service) = 0;
    virtual void SetOperatorName(int id, int value) = 0;
    virtual void SetIndicatorState(int state) = 0;
    virtual void EnableIndicator(BOOL bEnable, int value) = 0;
    virtual void SetIndicatorValue(int value) = 0;
    virtual void SetLightState(int state) = 0;
    virtual void SetTimeMode(int timeMode) = 0;

protected:
    int m_idItem1 = -1;
    int m_idItem2 = -1;
};
