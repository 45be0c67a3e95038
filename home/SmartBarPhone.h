// The in-call strip along the bottom of the screen: the caller and the call keys. A touch on a key
// is a key press of the key manager, so the call is handled as the steering-wheel keys handle it.
#pragma once

#include "base/WideString.h"
#include "SmartBar.h"

enum PhoneBarCallStatus : DWORD {
    PHONEBAR_NO_CALL = 0,
    PHONEBAR_INCOMING = 1,
    PHONEBAR_OUTGOING = 2,
    PHONEBAR_OTHER = 3,
};

class CSmartBarPhone : public CSmartBar {
public:
    static constexpr DWORD kKeyAnswer = 75;
    static constexpr DWORD kKeyHangUp = 76;
    static constexpr DWORD kKeyTransfer = 77;

    ~CSmartBarPhone() override;
    using CSmartBar::Create;
    BOOL Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE hInstance);
    void Draw() override;
    BOOL LoadSkin(LPCWSTR pszPath) override;
    void ReleaseImages() override;
    void DrawGlyph(IDirectDrawSurface* pSurface, WCHAR ch, int x, int y, SIZE* pSize) override;
    void OnTouchDown(POINT pt) override;
    void OnTouchUp(POINT pt) override;

    void SetCallStatus(DWORD status);
    void SetCallerText(LPCWSTR pszText);
    void SetHandsFree(BOOL bHandsFree);

private:
    SmartBarPicture* SlotFor(int id);
    RECT AnswerRect() const;
    RECT HangUpRect() const;
    RECT TransferRect() const;
    static RECT LeftButton(const SmartBarPicture& size, int H);
    POINT Local(POINT pt) const;
    BOOL HasButtons() const { return m_nCallStatus >= PHONEBAR_INCOMING && m_nCallStatus <= PHONEBAR_OTHER; }

    SmartBarPicture m_picBackground, m_picDigits, m_picAnswer, m_picAnswerDown, m_picHangUp, m_picHangUpDown,
        m_picHandsFree, m_picHandsFreeDown, m_picHandset, m_picHandsetDown;
    BOOL m_bAnswerPressed = FALSE;
    BOOL m_bHangUpPressed = FALSE;
    BOOL m_bTransferPressed = FALSE;
    DWORD m_nCallStatus = PHONEBAR_NO_CALL;
    CWideString m_strCaller;
    BOOL m_bHandsFree = TRUE;
};
