// The MAC keypad 0x260000: while the unit has no MAC address the controller draws this panel alone and
// gives it every touch. Sixteen hexadecimal keys, delete and OK; twelve digits confirmed go to the
// CarPlay adapter, which stores them and ends the mode.
#pragma once

#include <string>

#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"

class CPanelSetMAC : public CPanelGL {
public:
    enum ControlId {
        IDC_SETMAC_BTN_DIGIT_FIRST = 1210, // "0" .. "9", "A" .. "F": 1210 .. 1225
        IDC_SETMAC_BTN_DELETE = 1229,
        IDC_SETMAC_BTN_OK = 1232,
    };
    static constexpr int kPanelId = 0x260000;
    static constexpr int kDigits = 12;
    static constexpr int kKeys = 18;

    ~CPanelSetMAC() override = default;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // Keeps the last twelve digits typed.
    void AppendDigit(WCHAR c);
    void ApplyMAC();

    const std::u16string& GetText() const {
        return m_strMAC;
    }
    // Keys in layout order: "0" .. "9", "A" .. "F", delete, OK.
    CButtonGL& Key(int index) {
        return m_keys[index];
    }

private:
    void DrawCentred(const WCHAR* pText, float y);

    std::u16string m_strMAC;
    CButtonGL m_keys[kKeys];
};
