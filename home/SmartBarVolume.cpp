/*
 * Draws a 256-pixel square in the middle of the screen with the volume as a number and as a partly
 * filled track, a picture for the volume's type and, when muted, a mute picture. SetVolume and
 * SetMute store values and ask for a redraw; Draw builds the frame from them. Mute also governs
 * the hide timer: Show drops the timeout while muted, and SetVolume brings it back after unmuting.
 */
#include "SmartBarVolume.h"

#include "SmartBarGlyphs.h"

namespace {

constexpr int kSide = 256;
constexpr int kTrackBottomGap = 56;
constexpr int kMuteTop = 110;
constexpr int kNumberPoints = 26;
const COLORREF kNumberColour = RGB(0, 123, 222);

} // namespace

CSmartBarVolume::~CSmartBarVolume() {
    ReleaseImages();
}

BOOL CSmartBarVolume::Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE hInstance) {
    POINT screen = ScreenSize();
    // On an 800 × 480 screen the corner comes to 400 - 128 = 272 and 240 - 128 = 112.
    m_nOriginX = screen.x / 2 - kSide / 2;
    m_nOriginY = screen.y / 2 - kSide / 2;
    CSmartBar::Create(pTexManager, nIndex, hNotifyWnd, hInstance, m_nOriginX, m_nOriginY, kSide, kSide, TRUE,
                      u"_SMARTBAR_VOLUME_");
    LoadSkin(u"\\ResidentFlash\\VelmoraUI\\Skins\\skin_vol.skn");
    return TRUE;
}

BOOL CSmartBarVolume::Show(BOOL bShow, DWORD timeoutMs) {
    return CSmartBar::Show(bShow, bShow && m_bMute ? kNoTimeout : timeoutMs);
}

void CSmartBarVolume::SetVolume(DWORD volume, DWORD volumeType) {
    m_bNeedRedraw = TRUE;
    m_nVolume = volume > m_nMaxVolume ? m_nMaxVolume : volume;
    m_nVolumeType = volumeType;
    // A bar shown while muted has no timeout and would stay up after unmuting; the next volume
    // change starts its hide timer.
    if (!m_bMute && m_bShown && m_dwAutoHideMs == kNoTimeout)
        Show(TRUE, kShowMs);
}

void CSmartBarVolume::SetMute(BOOL bMute) {
    m_bMute = bMute;
    m_bNeedRedraw = TRUE;
}

SmartBarPicture* CSmartBarVolume::SlotFor(int id) {
    switch (id) {
    case 52:
        return &m_picTrack;
    case 53:
        return &m_picFill;
    case 54:
        return &m_picMute;
    case 55:
        return &m_picBackground;
    case 56:
        return &m_picKind1;
    case 57:
        return &m_picKind0;
    case 58:
        return &m_picKind2;
    case 60:
        return &m_picDigits;
    // Ids without a case, 59 among them, give null, and such records are skipped.
    default:
        return nullptr;
    }
}

BOOL CSmartBarVolume::LoadSkin(LPCWSTR pszPath) {
    return ReadSkin(pszPath, [this](int id) { return SlotFor(id); });
}

void CSmartBarVolume::ReleaseImages() {
    for (SmartBarPicture* p : {&m_picBackground, &m_picDigits, &m_picMute, &m_picTrack, &m_picFill,
                               &m_picKind0, &m_picKind1, &m_picKind2})
        ReleasePicture(p);
}

void CSmartBarVolume::Draw() {
    if (!CanDraw())
        return;
    const int W = m_nWidth, H = m_nHeight;
    CopyPicture(m_picBackground, nullptr);
    const int w52 = m_picTrack.nWidth, h52 = m_picTrack.nHeight;
    RECT track = {(W - w52) / 2, H - h52 - kTrackBottomGap, (W - w52) / 2 + w52, H - kTrackBottomGap};
    BlendPicture(m_picTrack, &track);
    // The fill is the volume's share of the track: 10 of 40 on a 200-pixel track gives 50. A
    // maximum of 0 gives no fill instead of a division by zero.
    int fill = m_nMaxVolume ? static_cast<int>(m_nVolume * static_cast<DWORD>(w52) / m_nMaxVolume) : 0;
    RECT fillDst = {track.left, track.top, track.left + fill, track.bottom};
    // The source is cut to the same width, so the fill picture is uncovered from the left, not
    // squeezed.
    RECT fillSrc = {0, 0, fill, h52};
    if (fill > 0)
        BlendPicture(m_picFill, &fillDst, &fillSrc);
    const SmartBarPicture& kind = m_nVolumeType == 1   ? m_picKind1
                                  : m_nVolumeType == 2 ? m_picKind2
                                                       : m_picKind0;
    const int w56 = m_picKind1.nWidth, h56 = m_picKind1.nHeight;
    // The three type pictures share one box, sized by m_picKind1.
    RECT kindBox = {(W - w56) / 2, (H - h56) / 2, (W - w56) / 2 + w56, (H - h56) / 2 + h56};
    BlendPicture(kind, &kindBox);
    if (m_bMute) {
        const int w54 = m_picMute.nWidth;
        RECT mute = {(W - w54) / 2, kMuteTop, (W - w54) / 2 + w54, kMuteTop + m_picMute.nHeight};
        BlendPicture(m_picMute, &mute);
    }
    WCHAR number[8] = {};
    swprintf(number, 8, u"%d", static_cast<int>(m_nVolume));
    DrawText(number, RECT{0, 45, W, 105}, kTextCentred, kNumberPoints, kNumberColour);
    PresentBack();
}

void CSmartBarVolume::DrawGlyph(IDirectDrawSurface* pSurface, WCHAR ch, int x, int y, SIZE* pSize) {
    CSmartBarGlyphs::Draw(m_picDigits, FALSE, pSurface, ch, x, y, pSize);
}
