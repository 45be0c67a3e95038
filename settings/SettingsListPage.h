// The layout the list pages of the settings screen share (time zone, language, radio region): a list
// over an OK and a Cancel button, drawn by one routine.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ListBoxGL.h"
#include "gui/PanelGL.h"

class CSettingsListPage : public CPanelGL {
public:
    enum ControlId {
        IDC_LIST_PAGE_BTN_OK = 20,
        IDC_LIST_PAGE_BTN_CANCEL = 21,
        IDC_LIST_PAGE_LIST = 1006,
    };

    void Render() override;

protected:
    CListBoxGL m_list;
    CButtonGL m_btnOK;
    CButtonGL m_btnCancel;
};
