// The media strip, a column along the left edge: the current source's icon, two lines of text and
// previous, play/pause and next keys. The panels that own a source write its state.
#pragma once

#include "base/WideString.h"
#include "SmartBar.h"

enum MediaBarMode : DWORD {
    MEDIABAR_NONE = 0,
    MEDIABAR_MEDIA = 1,
    MEDIABAR_MEDIA_SD = 2,
    MEDIABAR_BLUETOOTH = 3,
    MEDIABAR_RADIO = 4,
    MEDIABAR_IPOD = 5,
    MEDIABAR_CARPLAY = 6,
};

class CSmartBarMedia : public CSmartBar {
public:
    static constexpr int kBarWidth = 250;
    static constexpr DWORD kKeyPlay = 80;
    static constexpr DWORD kKeyPause = 81;
    static constexpr DWORD kKeyPrevious = 83;
    static constexpr DWORD kKeyNext = 84;

    ~CSmartBarMedia() override;
    using CSmartBar::Create;
    BOOL Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE hInstance);
    void Draw() override;
    BOOL LoadSkin(LPCWSTR pszPath) override;
    void ReleaseImages() override;
    void DrawGlyph(IDirectDrawSurface* pSurface, WCHAR ch, int x, int y, SIZE* pSize) override;
    void OnTouchDown(POINT pt) override;
    void OnTouchUp(POINT pt) override;
    void OnTouchMove(POINT pt) override;

    // The source owners' writes; each asks for a redraw.
    void SetMode(DWORD mode);
    void SetTitle(LPCWSTR pszTitle);
    void SetInfo(LPCWSTR pszInfo);
    void SetPlaying(BOOL bPlaying);
    // Keeps a shown bar up as if it had just been shown.
    void KeepAlive() { m_dwShowTick = GetTickCount(); }
    DWORD GetMode() const { return m_nMode; }
    BOOL IsPlaying() const { return m_bPlaying; }
    const CWideString& GetTitle() const { return m_strTitle; }
    const CWideString& GetInfo() const { return m_strInfo; }

    // The buttons as drawn (0 previous, 1 play/pause, 2 next), and the areas that take their touches:
    // around the drawn buttons, as far as they do not overlap.
    RECT ButtonRect(int button) const;
    RECT TouchRect(int button) const;

private:
    SmartBarPicture* SlotFor(int id);
    const SmartBarPicture* IconOf(DWORD mode) const;
    POINT Local(POINT pt) const { return POINT{pt.x - m_nX, pt.y - m_nY}; }

    SmartBarPicture m_picBackground, m_picExtra, m_picDigits;
    SmartBarPicture m_picIcons[6];
    SmartBarPicture m_picPlay, m_picPlayDown, m_picPause, m_picPauseDown, m_picPrev, m_picPrevDown, m_picNext,
        m_picNextDown;
    BOOL m_bPlayPressed = FALSE;
    BOOL m_bPrevPressed = FALSE;
    BOOL m_bNextPressed = FALSE;
    DWORD m_dwPressedKey = 0; // the raw key the touch-down pressed
    DWORD m_nMode = MEDIABAR_NONE;
    CWideString m_strTitle;
    CWideString m_strInfo;
    BOOL m_bPlaying = FALSE;
};
