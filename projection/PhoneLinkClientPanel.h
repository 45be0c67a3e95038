// What the WebLink and EasyConnected panels share: the waiting screen (spinner, picture, caption), the
// Bluetooth audio taken as the media source on entry, and the media keys sent to the Bluetooth audio
// controls (the phone's sound plays over A2DP).
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"

class CPhoneLinkClientPanel : public CPanelGL {
public:
    static constexpr int kHomeControl = 1374;

    void OnGestureMsg(WPARAM wParam, LPARAM lParam) override;
    void OnSpeechStart() override { m_bShellSpeech = TRUE; }
    void OnSpeechTerminate() override { m_bShellSpeech = FALSE; }
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

protected:
    explicit CPhoneLinkClientPanel(const WCHAR* pszName) : m_pszName(pszName) {}

    void BuildFace(CTexManagerGL* pTexManager, CTextGL* pText);
    void RenderFace(BOOL bSpinner);
    // The fade-in and the Bluetooth audio as the media source; the caption becomes text 82.
    void EnterAsMediaSource(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget);
    // The media keys of the music-control table; TRUE when idKey is one of them.
    BOOL MusicKey(int idKey, int idEvent);
    void GoHome() const;
    BOOL IsCurrentPage() const;

    const WCHAR* m_pszName; // "CPanelWebLink" or "CPanelEasyConnected", for the log lines
    BOOL m_bShellSpeech = FALSE;
    DWORD m_dwEnterTick = 0;

private:
    void MediaAudioWhenNotCurrent();

    CImageGL m_imgSpinner;
    CImageGL m_imgPicture;
    CButtonGL m_btnCaption;
    float m_fSpinnerAngle = 0.0f;
};
