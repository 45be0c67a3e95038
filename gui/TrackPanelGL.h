// What the now-playing screens share on the 800 x 480 grid (centre origin, y up): the button row (home,
// library, previous, play or pause, next) on its frame, the four track rows (counter, title, artist,
// album) with the icons of the last three and the line under the first, the progress bar between the
// elapsed and remaining times, the frame behind the track area, and the slide of the rows. Each screen
// adds its cover, its mode buttons and what its first row shows, and says in what order it is drawn.
#pragma once

#include <vector>

#include "ButtonGL.h"
#include "ImageGL.h"
#include "PanelGL.h"
#include "SliderGL.h"

class CTrackPanelGL : public CPanelGL {
public:
    enum TrackControlId {
        IDC_HOME = 120,
        IDC_PLAY = 121,
        IDC_PREVIOUS = 122,
        IDC_NEXT = 123,
        IDC_LIBRARY = 124,
        IDC_PROGRESS = 128,
        IDC_ARTIST = 129,
        IDC_TITLE = 130,
        IDC_COUNTER = 142,
        IDC_ALBUM = 148,
        IDC_PAUSE = 165,
    };
    static constexpr int kProgressMax = 512;

    // "%02d:%02d" of minutes and seconds; a negative count shows as 0.
    static void FormatTime(WCHAR (&text)[16], int seconds);

    // The two time labels: 0 elapsed, 1 remaining.
    const WCHAR* GetTimeCaption(int which) const { return m_btnTime[which ? 1 : 0].GetCaption(); }

protected:
    static constexpr float kRowY = -192.0f;  // the button row
    static constexpr float kSeekY = -100.0f; // progress bar and times
    static constexpr float kTimeX = 300.0f;  // 9 px out: "599:59" beside the bar, "00:00" clear of the thumb
    static constexpr float kTextX = 240.0f;
    static constexpr float kIconX = 65.0f;
    static constexpr float kLineY[4] = {127.0f, 77.0f, 27.0f, -23.0f}; // counter, title, artist, album
    static constexpr float kSlideDistance = 1000.0f;

    // An object of the slide and its place at rest.
    struct SlidePart {
        CObjectGL* pObject;
        float x, y;
    };

    // pfnToPanel takes the notifications of the screen's controls to it.
    explicit CTrackPanelGL(ControlNotifyProc pfnToPanel) : m_pfnToPanel(pfnToPanel) {}

    CTextureGL* Texture(int id) const;
    // A button of the row at x; without a selected picture the down one stands for it.
    void BuildButton(CButtonGL* pButton, int idControl, int idUp, int idDown, int idSelected, float x,
                     float scale);
    // White text in a w x 40 box, no background; without a notify it takes no touches.
    void BuildCaption(CButtonGL* pCaption, int idControl, float x, float y, int w, int size);
    // Home, library, previous, play and next; pause, in play's place, hidden.
    void BuildButtonRow();
    // The counter, title, artist and album captions, the icons of the last three and the line.
    void BuildTrackRows();
    // The bar at 0 of kProgressMax with its times, at kSeekY.
    void BuildProgressRow();
    void SetTimeCaption(int which, int seconds);
    // The row's captions by id, null for another id.
    CButtonGL* TrackCaption(int idControl);
    // The button row's buttons by id, null for another id.
    CButtonGL* RowButton(int idControl);
    BOOL IsCurrentPanel() const;

    // The captions and icons of the track rows at rest.
    std::vector<SlidePart> TrackRowSlideParts();
    // Off by dx, animated.
    static void SlideAway(const std::vector<SlidePart>& parts, float dx);
    // From dx off at once, then home animated.
    static void SlideHome(const std::vector<SlidePart>& parts, float dx);

    // Each at the panel's alpha.
    void RenderAll(const std::vector<CObjectGL*>& objects);
    void RenderTrackFrame();
    // The icons, then the title, artist and album.
    void RenderTrackRows();
    void RenderProgressRow();
    // The row's frame, then its buttons.
    void RenderButtonRow();

    CButtonGL m_btnHome, m_btnLibrary, m_btnPrevious, m_btnPlay, m_btnPause, m_btnNext;
    CButtonGL m_btnCounter, m_btnTitle, m_btnArtist, m_btnAlbum;
    CButtonGL m_btnTime[2];
    CSliderGL m_sliderProgress;
    CImageGL m_imgLine;
    // The icons of the title, artist and album rows.
    CImageGL m_imgLineIcon[3];

private:
    ControlNotifyProc m_pfnToPanel;
};
