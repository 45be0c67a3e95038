// The stack's events: play state, track texts, index, times, modes, artwork and the browse lists.
#include <cstdint>
#include <cstring>

#include "base/AppConfig.h"
#include "base/TextEncoding.h"
#include "gui/TexManagerGL.h"
#include "gui/TextureGL.h"
#include "home/HomeMediaTile.h"
#include "iPodArtwork.h"
#include "iPodTrackText.h"
#include "PaneliPodLibrary.h"
#include "PaneliPodMain.h"
#include "PaneliPodWrapper.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"

namespace {

constexpr PanelId kMainId = 0xd0000;
constexpr int kCoverTexture = 3;
constexpr int kTextTracks = 111, kTextArtists = 107, kTextAlbums = 106;

// A missing resource gives an empty string, so callers can hand the result straight to a panel
// setter.
const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

// A number the listener passed as an unsigned 32-bit value.
int32_t Signed(LPARAM value) {
    // 0xFFFFFFFF comes out as -1, which OnTrackIndex turns away as negative and ShowTrackIndex
    // takes as a count not to be shown.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

// The meaning of value depends on subCode: a plain number for some codes, the address of a text, a
// record or a pair of numbers for others. Each case makes its own cast, so a sender must match the
// two exactly.
void CPaneliPodWrapper::OniPodMsg(WPARAM subCode, LPARAM value) {
    // Once closing has begun, messages are dropped before an address in them is read or a member
    // is touched.
    if (m_bClosing)
        return;
    // Only the cast is made here. The two numbers are read under kMenuRow alone, after its null
    // check.
    const auto* pair = reinterpret_cast<const uint32_t*>(value);
    switch (subCode) {
    case kConnection:
        if (value && m_client)
            m_client->BrowserStart();
        break;
    case kPlayStatus:
        OnPlayStatus(static_cast<DWORD>(value));
        break;
    case kAlbum:
    case kArtist:
    case kTitle:
        OnTrackText(subCode, reinterpret_cast<const char*>(value));
        break;
    case kArtwork:
        OnArtwork(reinterpret_cast<const BYTE*>(value));
        break;
    case kTrackIndex:
        OnTrackIndex(Signed(value));
        break;
    case kTrackLength:
        // Lengths from kUnknownLength upwards are kept as 0, which ShowPosition treats as no
        // length, so it never divides by it.
        m_trackLength = static_cast<uint32_t>(value) < kUnknownLength ? static_cast<DWORD>(value) : 0;
        break;
    case kRepeat:
        m_repeat = static_cast<DWORD>(value);
        ShowModeIndicator();
        break;
    case kShuffle:
        m_shuffle = static_cast<DWORD>(value);
        ShowModeIndicator();
        break;
    case kPosition:
        OnPosition(static_cast<DWORD>(value));
        break;
    case kArtworkAvailable:
        OnArtworkAvailable(static_cast<DWORD>(value));
        break;
    case kExtendedMode:
        if (value && m_client) {
            m_client->PlayerStart();
            m_client->BrowserGoRoot();
        }
        break;
    case kItemCount:
        OnItemCount(static_cast<DWORD>(value));
        break;
    case kMenuRow:
        if (pair && m_pLibrary)
            m_pLibrary->AddCategoryRow(static_cast<int>(pair[0]), static_cast<int>(pair[1]));
        break;
    case kRecord:
        // A record without a name still adds its row, with an empty text, so the row's index is
        // not lost from the list.
        if (const auto* record = reinterpret_cast<const RecordRow*>(value); record && m_pLibrary)
            m_pLibrary->AddRecordRow(static_cast<int>(record->index), record->name ? record->name : "");
        break;
    case kListComplete:
        OnListComplete();
        break;
    case kPlayingTracks:
        OnPlayingTracks(Signed(value));
        break;
    default:
        break;
    }
}

// Playing: the texts are asked for anew, and the iPod becomes the media source (from any other page
// than home or its own, its page opens).
void CPaneliPodWrapper::OnPlayStatus(DWORD state) {
    // Only a change goes further. A repeat of the same state would otherwise clear the received
    // flags, duck the sound and switch the page again.
    if (state == m_playState)
        return;
    m_playState = state;
    if (m_pMain)
        m_pMain->SetPlayingState(state == kPlaying);
    if (state != kPlaying)
        return;
    // With the flags cleared and the counter back at 0, the following position ticks may ask for
    // the texts again, up to kInfoRetries times.
    ClearReceived();
    m_infoRetries = 0;
    DuckBriefly();
    const DWORD panelClass = CurrentPanelClass();
    if (panelClass == UI_CLASS_HOME || panelClass == UI_CLASS_IPOD)
        SwitchMediaClassSRC(kMainId, 0);
    else
        SwitchPage(UI_CLASS_IPOD, 0, 0, 0, nullptr, 0);
}

// Gives nullptr for a code that is not one of the three texts; both callers test for it.
CPaneliPodWrapper::TrackText* CPaneliPodWrapper::TextOf(WPARAM subCode) {
    switch (subCode) {
    case kTitle:
        return &m_title;
    case kArtist:
        return &m_artist;
    case kAlbum:
        return &m_album;
    default:
        return nullptr;
    }
}

// The cast only lets this method share TextOf's switch; nothing is changed through it. The pointer
// returned leads into the member's own buffer, so its content changes when OnTrackText next stores
// a text.
const char* CPaneliPodWrapper::GetText(WPARAM subCode) const {
    const TrackText* text = const_cast<CPaneliPodWrapper*>(this)->TextOf(subCode);
    return text ? text->bytes : "";
}

void CPaneliPodWrapper::ClearReceived() {
    for (TrackText* text : {&m_title, &m_artist, &m_album})
        text->bReceived = FALSE;
}

// A text is kept cut at 255 bytes on a character's edge, so that what is compared is what is shown.
void CPaneliPodWrapper::OnTrackText(WPARAM subCode, const char* text) {
    TrackText* kept = TextOf(subCode);
    if (!text || !kept)
        return;
    char cut[kTextBytes];
    CiPodTrackText::Cut(text, cut);
    if (std::strcmp(cut, kept->bytes) == 0)
        return;
    // The buffer cannot be too short: each UTF-8 byte yields at most one UTF-16 unit, so 255 bytes
    // and the terminator fit in 256 units.
    WCHAR wide[kTextBytes] = {};
    Utf8ToUnicode(cut, -1, wide, kTextBytes);
    std::memcpy(kept->bytes, cut, sizeof cut);
    if (m_pMain) {
        // The last branch can only be the album, since TextOf gave nullptr for every code but
        // these three.
        if (subCode == kTitle)
            m_pMain->SetTitle(wide);
        else if (subCode == kArtist)
            m_pMain->SetArtist(wide);
        else
            m_pMain->SetAlbum(wide);
        if (subCode != kAlbum)
            m_pMain->UpdateHomeWidget();
    }
    kept->bReceived = TRUE;
}

// The flags and the counter are reset before the index is checked, so even a repeated or negative
// index makes the texts due again, while the display and the CAN message stay as they were.
void CPaneliPodWrapper::OnTrackIndex(int index) {
    ClearReceived();
    m_infoRetries = 0;
    if (index < 0 || index == m_trackIndex)
        return;
    m_trackIndex = index;
    // The first index asks for the track's data at once instead of waiting for a position tick.
    // The flag is set even when a request was made too recently, and OnPosition then does the
    // asking.
    if (!m_bFirstIndexSeen) {
        m_bFirstIndexSeen = TRUE;
        if (m_client && GetTickCount() - m_lastInfoRequest > kInfoRetryMs) {
            m_lastInfoRequest = GetTickCount();
            RequestTrackInfo(TRUE);
        }
    }
    ShowTrackIndex();
    // For the CAN box: index low and high byte, count low and high byte, most significant first.
    const DWORD i = static_cast<DWORD>(m_trackIndex) & 0xFFFF;
    const DWORD n = static_cast<DWORD>(m_trackCount) & 0xFFFF;
    // Index 300 (0x012C) with count 1000 (0x03E8) gives 0x2C01E803. Both were cut to 16 bits
    // above, so a count of -1 is sent as 0xFFFF.
    const DWORD info = ((i & 0xFF) << 24) | ((i >> 8) << 16) | ((n & 0xFF) << 8) | (n >> 8);
    if (m_hWnd)
        PostMessage(m_hWnd, WM_MSG_MEDIA_INFO, info, 18);
}

// All: the first index's request, every text; otherwise only the texts not received yet.
void CPaneliPodWrapper::RequestTrackInfo(BOOL bAll) {
    // Uses m_client unchecked, so a caller must test it first, as OnTrackIndex and OnPosition do.
    const DWORD track = static_cast<DWORD>(m_trackIndex);
    if (bAll || !m_title.bReceived)
        m_client->RequestTitle(track);
    if (bAll || !m_album.bReceived)
        m_client->RequestAlbum(track);
    if (bAll || !m_artist.bReceived)
        m_client->RequestArtist(track);
    // Artwork has no received flag, so it is asked for on every call.
    m_client->RequestArtwork(track);
}

void CPaneliPodWrapper::ShowTrackIndex() {
    if (!m_pMain)
        return;
    char text[32];
    // The index counts from 0 and is shown from 1: index 4 of 12 tracks reads "5/12", and with the
    // count at -1 just "5".
    if (m_trackCount == -1)
        std::snprintf(text, sizeof text, "%d", m_trackIndex + 1);
    else
        std::snprintf(text, sizeof text, "%d/%d", m_trackIndex + 1, m_trackCount);
    WCHAR wide[32] = {};
    Utf8ToUnicode(text, -1, wide, 32);
    m_pMain->SetTrackIndexText(wide);
}

void CPaneliPodWrapper::OnPlayingTracks(int count) {
    if (count == m_trackCount)
        return;
    m_trackCount = count;
    ShowTrackIndex();
}

// Each position tick, at least 2000 ms apart and at most three times a track, asks again for what has
// not come.
void CPaneliPodWrapper::OnPosition(DWORD seconds) {
    m_position = seconds;
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 it is 512 ms. While rendering is busy the time is not renewed, so a later tick
    // can ask as soon as rendering is free.
    if (!IsRenderBusy() && GetTickCount() - m_lastInfoRequest > kInfoRetryMs) {
        m_lastInfoRequest = GetTickCount();
        if (m_infoRetries < kInfoRetries && m_client) {
            ++m_infoRetries;
            m_client->GetNumPlayingTracks();
            m_client->GetPlayStatus();
            RequestTrackInfo(FALSE);
        }
    }
    ShowPosition();
}

void CPaneliPodWrapper::ShowPosition() {
    if (!m_pMain)
        return;
    if (m_trackLength) {
        // Progress runs on a scale of 512: position 90 of length 240 gives 90 * 512 / 240 = 192.
        // Multiplying first keeps the fraction, and the 32-bit product holds for positions up to
        // 8388607.
        m_pMain->SetProgress(static_cast<int>(m_position * 512u / m_trackLength));
        m_pMain->SetElapsedTime(static_cast<int>(m_position));
        m_pMain->SetRemainingTime(static_cast<int>(m_trackLength - m_position));
    } else {
        m_pMain->SetProgress(0);
        m_pMain->SetElapsedTime(0);
        m_pMain->SetRemainingTime(0);
    }
}

void CPaneliPodWrapper::ShowModeIndicator() {
    if (!m_pMain)
        return;
    // One indicator stands for two settings, so the order of the tests is the priority: repeat 1
    // hides shuffle, and shuffle hides repeat 2. Repeat 2 with shuffle on therefore shows
    // kModeShuffle.
    if (m_repeat == 1)
        m_pMain->SetModeIndicator(CPaneliPodMain::kModeRepeatOne);
    else if (m_shuffle != 0)
        m_pMain->SetModeIndicator(CPaneliPodMain::kModeShuffle);
    else if (m_repeat == 2)
        m_pMain->SetModeIndicator(CPaneliPodMain::kModeRepeatAll);
    else
        m_pMain->SetModeIndicator(CPaneliPodMain::kModeOff);
}

void CPaneliPodWrapper::TellTileArtwork() {
    CHomeMediaTile::SetFlag(m_pTexManager, CHomeMediaTile::kCover, 3, m_bArtworkShown);
}

// A record that does not hold its rows is skipped: the cover keeps what it showed.
void CPaneliPodWrapper::OnArtwork(const BYTE* record) {
    // The texture keeps what fits its storage: only that top-left part is read, so that it stays upright.
    SIZE room = {CiPodArtwork::kMaxSide, CiPodArtwork::kMaxSide};
    // Without a texture the room stays kMaxSide by kMaxSide, and Read applies that limit to a
    // larger texture as well.
    if (CTextureGL* cover = m_pTexManager ? m_pTexManager->GetTexture(kCoverTexture) : nullptr)
        cover->GetTextureSize(&room);
    CiPodArtwork artwork;
    // The size is worked out from the record's own header, so the message must carry a complete
    // record: the header and every row it announces.
    if (!record || !artwork.Read(record, CiPodArtwork::kHeaderSize + CiPodArtwork::PixelBytesOf(record),
                                 static_cast<int>(room.cx), static_cast<int>(room.cy))) {
        NKDbgPrintfW(u"MSG:[%s]: artwork record skipped\r\n", u"CPaneliPodWrapper::OnArtwork");
        return;
    }
    // The panel, the flag and the home tile are changed only after the load has succeeded, so they
    // never announce a cover that was not loaded.
    if (!m_pTexManager ||
        !m_pTexManager->ReloadTextureFromBuff(kCoverTexture, artwork.pixels.data(), 0, artwork.width,
                                              artwork.height, artwork.bytesPerPixel, 0, GL_LINEAR, 1)) {
        NKDbgPrintfW(u"MSG:[%s]: artwork not loaded\r\n", u"CPaneliPodWrapper::OnArtwork");
        return;
    }
    if (m_pMain) {
        m_pMain->FitCover();
        m_pMain->SetArtworkShown(TRUE);
    }
    m_bArtworkShown = TRUE;
    TellTileArtwork();
}

void CPaneliPodWrapper::OnArtworkAvailable(DWORD available) {
    // A nonzero value changes nothing yet; the cover is shown when its record arrives in
    // OnArtwork.
    if (available)
        return;
    if (m_pMain)
        m_pMain->SetArtworkShown(FALSE);
    // The skin's picture is loaded back only if an iPod cover had replaced it, which is why the
    // flag is cleared after this test and not before.
    if (m_bArtworkShown && m_pTexManager) {
        CAppConfig* config = m_pTexManager->GetConfig();
        const WCHAR* skin = config ? config->GetData().strSkinFileName.GetBuffer() : nullptr;
        m_pTexManager->ReloadTextureFromSkin(kCoverTexture, skin);
        if (m_pMain)
            m_pMain->FitCover();
    }
    m_bArtworkShown = FALSE;
    TellTileArtwork();
}

void CPaneliPodWrapper::OnItemCount(DWORD count) {
    if (!m_client)
        return;
    const BOOL bLeaf = m_client->BrowserIsLeaf();
    // An empty list has no records to ask for, but the library is still told its count of 0.
    if (count)
        m_client->BrowserGetRecords(0, count);
    if (m_pLibrary)
        m_pLibrary->SetRecordCount(static_cast<int>(count), bLeaf);
    m_client->Play();
    m_client->GetCurrentTrackIndex();
}

// The root list is passed through: its first entry, the audio hierarchy, is entered at once.
void CPaneliPodWrapper::OnListComplete() {
    // The depth test limits this to the root list; a list completed at a deeper level stays open.
    if (m_browseDepth != 0 || !m_client || m_client->BrowserIsLeaf())
        return;
    EnterBrowseLevel(1);
    m_client->BrowserSelect(0, 0);
}

// Only the panel's fields go back to their starting look. The texts, index, count and times kept
// in this object are left alone, so GetText still returns the last texts.
void CPaneliPodWrapper::ResetDisplay() {
    if (!m_pMain)
        return;
    m_pMain->SetArtworkShown(FALSE);
    m_pMain->SetProgress(0);
    m_pMain->SetElapsedTime(0);
    m_pMain->SetRemainingTime(0);
    m_pMain->SetTitle(Res(kTextTracks));
    m_pMain->SetArtist(Res(kTextArtists));
    m_pMain->SetAlbum(Res(kTextAlbums));
    m_pMain->SetTrackIndexText(u"");
    m_pMain->SetPlayingState(FALSE);
}
