// The volume indicator: a 256 x 256 square in the middle of the screen with the level, its number,
// the kind of volume and the mute mark. While muted it stays up.
#pragma once

#include "SmartBar.h"

class CSmartBarVolume : public CSmartBar {
public:
    static constexpr DWORD kShowMs = 4000;

    ~CSmartBarVolume() override;
    using CSmartBar::Create;
    BOOL Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE hInstance);
    BOOL Show(BOOL bShow, DWORD timeoutMs) override;
    void Draw() override;
    BOOL LoadSkin(LPCWSTR pszPath) override;
    void ReleaseImages() override;
    void DrawGlyph(IDirectDrawSurface* pSurface, WCHAR ch, int x, int y, SIZE* pSize) override;

    // Limited to the maximum; a bar kept up by a mute times out again once the mute is gone.
    void SetVolume(DWORD volume, DWORD volumeType);
    void SetMute(BOOL bMute);
    void SetMuteState(DWORD value) { m_dwMuteState = value; }

    DWORD GetVolume() const { return m_nVolume; }
    BOOL IsMute() const { return m_bMute; }

private:
    SmartBarPicture* SlotFor(int id);

    SmartBarPicture m_picBackground, m_picDigits, m_picMute, m_picTrack, m_picFill, m_picKind0, m_picKind1,
        m_picKind2;
    DWORD m_nVolume = 15;
    DWORD m_nMaxVolume = 32;
    BOOL m_bMute = FALSE;
    DWORD m_nVolumeType = 0;
    DWORD m_dwMuteState = 0;
    int m_nOriginX = 0;
    int m_nOriginY = 0;
};
