/*
 * Turns player calls into iAP commands sent over the current link and keeps the play state that
 * the handlers also update. The constructor registers the lasting handlers, while Start and the
 * artwork, capabilities and lyrics requests register theirs just before they send, so that an
 * answer finds its handler. A request returns at once and its result reaches the listener later
 * from a handler. Play control sets the expected state without waiting for the iPod, and later
 * status messages correct it through the same SetPlayState.
 */
#include "projection/iap/CIapPlayer.h"

#include "projection/iap/CIapLink.h"
#include "projection/iap/CIapPlayerCommands.h"

namespace {

void Send(const IapRef<CIapCommand>& command) {
    CIapLink::Send(*command);
}

// The play-status notifications asked for: track index, position in ms and seconds, play status.
constexpr DWORD kNotificationMask = 0x17;
// The Display Remote events asked for: shuffle and repeat.
constexpr DWORD kRemoteEventMask = 0x180;

} // namespace

CIapPlayer::CIapPlayer(IIapAudioBridge* bridge) : m_bridge(bridge) {
    IapRef<CIapHandlerRegistry> r = CIapLink::CurrentRegistry();
    // Without a current link no handler is registered, and this object doesn't try again later for
    // the ones below.
    if (!r)
        return;
    // The title, artist and album answers share OnText, which tells them apart by their command
    // id.
    r->Register(kIapLingoExtended, 0x0021, To(&CIapPlayer::OnText));
    r->Register(kIapLingoExtended, 0x0023, To(&CIapPlayer::OnText));
    r->Register(kIapLingoExtended, 0x0025, To(&CIapPlayer::OnText));
    r->Register(kIapLingoExtended, 0x0027, To(&CIapPlayer::OnStatusChange));
    r->Register(kIapLingoExtended, 0x002D, To(&CIapPlayer::OnShuffle));
    r->Register(kIapLingoExtended, 0x0030, To(&CIapPlayer::OnRepeat));
    r->Register(kIapLingoDigitalAudio, 0x02, To(&CIapPlayer::OnRateCaps));
    r->Register(kIapLingoDigitalAudio, 0x04, To(&CIapPlayer::OnAudioAttributes));
    r->Register(kIapLingoExtended, 0x001D, To(&CIapPlayer::OnPlayStatus));
    r->Register(kIapLingoExtended, 0x001F, To(&CIapPlayer::OnTrackIndex));
    r->Register(kIapLingoExtended, 0x0036, To(&CIapPlayer::OnNumTracks));
    // The acknowledgement of the Display Remote event mask gets an empty handler, because nothing
    // depends on it.
    r->RegisterRemoteAck(0x08, [](IapRef<CIapMessage>) {});
    r->Register(kIapLingoDisplayRemote, 0x09, To(&CIapPlayer::OnRemoteEvent));
}

CIapPlayer::~CIapPlayer() {
    {
        // The receive thread copies these references under the same lock, so it gets either a
        // whole holder or none.
        std::lock_guard<std::mutex> lock(m_holderLock);
        m_artwork.Reset();
        m_lyrics.Reset();
    }
    // The registered handlers hold a bare pointer to this object, so they have to go before it
    // does.
    if (IapRef<CIapHandlerRegistry> r = CIapLink::CurrentRegistry())
        r->Clear();
}

// The returned handler captures this without counting a reference, so registering a handler
// doesn't keep the player alive.
IapHandler CIapPlayer::To(Handler handler) {
    return [this, handler](IapRef<CIapMessage> m) { (this->*handler)(std::move(m)); };
}

void CIapPlayer::SetListener(IIapPlayerListener* listener) {
    // Null selects the built-in listener, so m_listener is never null and the handlers can call it
    // unchecked.
    m_listener = listener ? listener : &m_noListener;
}

void CIapPlayer::Resume() {
    if (m_bridge)
        m_bridge->Resume();
}

void CIapPlayer::Start() {
    // Both handlers are registered before the commands below go out. The 0x26 acknowledgement
    // decides whether the iPod takes the four-byte mask or needs the older one-byte form.
    if (IapRef<CIapHandlerRegistry> r = CIapLink::CurrentRegistry()) {
        r->RegisterExtendedAck(0x26, To(&CIapPlayer::OnNotificationAck));
        r->Register(kIapLingoExtended, 0x000F, To(&CIapPlayer::OnArtworkFormats));
    }
    Send(CIapPlayerCommands::SetNotificationMask(kNotificationMask));
    Send(CIapPlayerCommands::SetRemoteEventMask(kRemoteEventMask));
    Send(CIapPlayerCommands::GetArtworkFormats());
    Send(CIapPlayerCommands::GetRepeat());
    Send(CIapPlayerCommands::GetShuffle());
}

void CIapPlayer::SetPlayState(DWORD state) {
    // The atomic exchange makes the comparison and the store one step, so when the GUI and receive
    // threads report the same change, the listener hears of it once.
    if (m_playState.exchange(state) != state)
        Listener().onNotifyPlayStatus(state);
}

void CIapPlayer::SendPlayControl(BYTE code) {
    Send(CIapPlayerCommands::PlayControl(code));
    // Every control code leaves the state at 1, even stop or a seek. Callers that expect another
    // state must set it after this call.
    SetPlayState(1);
}

void CIapPlayer::PlaySelection(DWORD kind, DWORD record) {
    // Kind 0 selects category 5 and kind 1 category 7; other kinds give 0xFF.
    const BYTE category = kind == 0 ? 5 : kind == 1 ? 7 : 0xFF;
    Send(CIapPlayerCommands::SelectRecord(category, record));
    // With the old notification form the status is asked for explicitly after the selection.
    if (m_oldNotifications)
        Send(CIapPlayerCommands::GetPlayStatus());
    SetPlayState(1);
    Resume();
}

void CIapPlayer::Play() {
    // The toggle is allowed only when not already playing, since it would pause a playing iPod.
    // The state must be read here, before SetPlayState(1) changes it.
    PlayOrPause(10, m_playState != 1);
    SetPlayState(1);
    Resume();
}

void CIapPlayer::Pause() {
    // The reverse of Play: in state 2 an iPod without the pause code gets no command, because a
    // toggle would start it again.
    PlayOrPause(11, m_playState == 1);
    SetPlayState(2);
}

void CIapPlayer::PlayOrPause(BYTE code, bool toggle) {
    IapRef<CIapCommand> command = CIapPlayerCommands::PlayControl(code);
    // Codes 10 and 11 carry a minimum version, and this check picks between them and the toggle.
    if (CIapCommand::IsSupported(command)) {
        Send(command);
    } else if (toggle) {
        SendPlayControl(1);
        if (m_oldNotifications)
            Send(CIapPlayerCommands::GetPlayStatus());
    }
}

void CIapPlayer::Stop() {
    SendPlayControl(2);
    // Must follow SendPlayControl, which has just set the state to 1.
    SetPlayState(0);
}

void CIapPlayer::NextTrack() {
    SendPlayControl(3);
}

void CIapPlayer::PreviousTrack() {
    SendPlayControl(4);
}

void CIapPlayer::StartFastForward() {
    SendPlayControl(5);
    SetPlayState(3);
}

void CIapPlayer::StartRewind() {
    SendPlayControl(6);
    SetPlayState(4);
}

void CIapPlayer::EndFastForwardRewind() {
    SendPlayControl(7);
    SetPlayState(1);
}

void CIapPlayer::SetDisplayPosition(DWORD seconds) {
    // The command takes milliseconds, so 90 seconds go out as 90000. The 32-bit product holds up
    // to 4294967 seconds.
    Send(CIapPlayerCommands::SetDisplayPosition(seconds * 1000));
}

void CIapPlayer::SetShuffle(BYTE mode) {
    Send(CIapPlayerCommands::SetShuffle(mode));
}

void CIapPlayer::SetRepeat(BYTE mode) {
    Send(CIapPlayerCommands::SetRepeat(mode));
}

DWORD CIapPlayer::GetArtworkFormatId(DWORD index) {
    std::lock_guard<std::mutex> lock(m_holderLock);
    // With two records, indexes 0 and 1 give an id and index 2 gives kNoArtworkFormat.
    if (!m_formatsKnown || index >= m_formats.size())
        return kNoArtworkFormat;
    return m_formats[index].id;
}

void CIapPlayer::GetArtworkFormatSize(WORD* width, WORD* height, DWORD index) {
    std::lock_guard<std::mutex> lock(m_holderLock);
    if (index >= m_formats.size())
        return;
    if (width)
        *width = m_formats[index].width;
    if (height)
        *height = m_formats[index].height;
}

void CIapPlayer::RequestTrackTitle(DWORD track) {
    Send(CIapPlayerCommands::GetTrackTitle(track));
}

void CIapPlayer::RequestTrackArtist(DWORD track) {
    Send(CIapPlayerCommands::GetTrackArtist(track));
}

void CIapPlayer::RequestTrackAlbum(DWORD track) {
    Send(CIapPlayerCommands::GetTrackAlbum(track));
}

void CIapPlayer::RequestArtwork(DWORD track, DWORD formatId) {
    {
        std::lock_guard<std::mutex> lock(m_holderLock);
        // A fresh holder for each request keeps packets of the new picture from being appended to
        // the previous one. A handler still working on the old holder has its own reference to it.
        m_artwork = new CIapArtwork;
    }
    if (IapRef<CIapHandlerRegistry> r = CIapLink::CurrentRegistry()) {
        // OnArtworkData unregisters itself when a picture is complete or dropped, so each request
        // registers it again.
        r->Register(kIapLingoExtended, 0x0011, To(&CIapPlayer::OnArtworkData));
        r->RegisterExtendedAck(0x10, To(&CIapPlayer::OnArtworkAck));
    }
    Send(CIapPlayerCommands::GetArtworkData(track, static_cast<WORD>(formatId)));
}

void CIapPlayer::RequestTrackCapabilities(DWORD track) {
    // Capabilities and lyrics answers arrive under the same command id 0x000D, and OnTrackInfo
    // separates them by their type byte.
    if (IapRef<CIapHandlerRegistry> r = CIapLink::CurrentRegistry())
        r->Register(kIapLingoExtended, 0x000D, To(&CIapPlayer::OnTrackInfo));
    Send(CIapPlayerCommands::GetTrackInfo(0, track));
}

void CIapPlayer::RequestTrackLyrics(DWORD track) {
    {
        std::lock_guard<std::mutex> lock(m_holderLock);
        // Text is appended piece by piece, so a new request starts with an empty holder.
        m_lyrics = new CIapLyrics;
    }
    if (IapRef<CIapHandlerRegistry> r = CIapLink::CurrentRegistry())
        r->Register(kIapLingoExtended, 0x000D, To(&CIapPlayer::OnTrackInfo));
    Send(CIapPlayerCommands::GetTrackInfo(4, track));
}

void CIapPlayer::RequestCurrentTrackIndex() {
    Send(CIapPlayerCommands::GetCurrentTrackIndex());
}

void CIapPlayer::RequestPlayStatus() {
    Send(CIapPlayerCommands::GetPlayStatus());
}

void CIapPlayer::RequestNumPlayingTracks() {
    Send(CIapPlayerCommands::GetNumPlayingTracks());
}

void CIapPlayer::SetCurrentPlayingTrack(DWORD track) {
    Send(CIapPlayerCommands::SetCurrentPlayingTrack(track));
}
