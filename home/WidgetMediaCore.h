// The home page's media tile (60): the source name, title and artist of what the last active player
// plays, its artwork or a video picture, and play and pause buttons that drive that player directly.
#pragma once

#include "base/WideString.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "Widget.h"
#include "WidgetFrame.h"

class CWidgetMediaCore : public CWidget {
public:
    static constexpr int kSourceControl = 207;
    static constexpr int kTitleControl = 130;
    static constexpr int kArtistControl = 129;
    static constexpr int kPlayControl = 121;
    static constexpr int kPauseControl = 165;
    static constexpr int kCoverControl = 138;
    static constexpr int kLabelControl = 111;

    using CWidget::Initialize;
    BOOL Initialize(int id, int width, int height, CControlGL* pParent, CTexManagerGL* pTexManager,
                    CTextGL* pText, HWND hWnd) override;
    void OperateControl(int idControl, int idOperation, LPARAM lParam) override;
    BOOL IsReady() override;
    void Render() override;
    // The play and pause buttons' notifications.
    void HandleControlMSG(int idControl, int wMsg, int wPara);

    int GetSource() const { return m_nSource; }
    BOOL IsVideoMode() const { return m_bVideoMode; }
    const WCHAR* GetLabel() const { return m_btnLabel.GetCaption(); }
    const CButtonGL& GetPlayButton() const { return m_btnPlay; }
    const CButtonGL& GetPauseButton() const { return m_btnPause; }
    const CImageGL& GetCover() const { return m_imgCover; }
    const CImageGL& GetVideoPicture() const { return m_imgVideo; }

private:
    static void ButtonNotify(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext);
    void SetSource(int source);
    static void SetLine(CButtonGL* pLine, const CWideString& text, int size, int minSize);
    void Play();
    void Pause();

    int m_nSource = 0;
    CImageGL m_imgCover;
    CImageGL m_imgVideo;
    CWidgetFrame m_frame;
    CButtonGL m_btnLabel;
    CImageGL m_imgiPodArtwork;
    CButtonGL m_btnTitle;
    CButtonGL m_btnArtist;
    CButtonGL m_btnPlay;
    CButtonGL m_btnPause;
    BOOL m_bVideoMode = FALSE;
    int m_nArtworkFlag = 0;
    CWideString m_strTitle;
    CWideString m_strArtist;
};
