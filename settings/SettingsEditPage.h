// The layout the date and time pages share: one editing control on the page's background over an OK
// and a Cancel button, right of the settings screen's side menu.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"

class CSettingsEditPage : public CPanelGL {
public:
    void Render() override;

    CButtonGL& GetOKButton() { return m_btnOK; }
    CButtonGL& GetCancelButton() { return m_btnCancel; }

protected:
    struct Captions {
        int size;
        int secondSize;
        int subSize; // 0: the button's own
    };

    // The background and the two buttons; margin is the room between the buttons.
    void BuildFrame(int idOK, int idCancel, int margin, const Captions& captions);

    // The control the page edits with, drawn over the background.
    CControlGL* m_pEditor = nullptr;
    CButtonGL m_btnOK;
    CButtonGL m_btnCancel;
    CButtonGL m_btnBackground;

private:
    void BuildCaptionButton(CButtonGL* pButton, int idControl, int idText, int margin, int side,
                            const Captions& captions);
};
