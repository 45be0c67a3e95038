// The player's handlers: each reads only inside the body and drops one too short for what it reads.
#include "projection/iap/CIapLink.h"
#include "projection/iap/CIapPlayer.h"
#include "projection/iap/CIapPlayerCommands.h"
#include "projection/iap/IapBody.h"

namespace {

// Extended Interface parameters start after the lingo and the two-byte command id; Display Remote and
// Digital Audio ones after the lingo and the one-byte command id.
constexpr size_t kExtended = 3;
// Also the offset of the first parameter byte, so kShort + 1 is the second.
constexpr size_t kShort = 2;
// One format record: id 2 bytes, pixel format 1, width 2 and height 2.
constexpr size_t kFormatEntry = 7;
// The first artwork packet: the packet index, then the 17-byte header.
constexpr size_t kArtworkData = kExtended + 2;

void Send(const IapRef<CIapCommand>& command) {
    CIapLink::Send(*command);
}

// Used by the handlers that serve a single request, once its answer is complete.
void Unregister(BYTE lingo, WORD command) {
    if (IapRef<CIapHandlerRegistry> r = CIapLink::CurrentRegistry())
        r->Unregister(lingo, command);
}

} // namespace

DWORD CIapPlayer::StateOfStatus(BYTE status) {
    // The status byte is the index: 2 gives 0 (stopped), 5 gives 3 (fast-forward), 6 gives 4
    // (rewind), 7 and 10 give 1 (playing), 11 gives 2 (paused). The other entries are 255, and 12
    // or more is past the table.
    static constexpr BYTE kStates[] = {255, 255, 0, 255, 255, 3, 4, 1, 255, 255, 1, 2};
    return status < sizeof(kStates) ? kStates[status] : kPlayStateUnknown;
}

void CIapPlayer::OnNotificationAck(IapRef<CIapMessage> m) {
    // Only status 4 leads to the old form; other results leave the mask request as it stands.
    if (IapBody::Byte(m->Body(), kExtended) != 4)
        return;
    // From now on PlaySelection and the toggle in PlayOrPause ask for the play status themselves.
    m_oldNotifications = true;
    Send(CIapPlayerCommands::SetNotificationOn());
}

void CIapPlayer::OnText(IapRef<CIapMessage> m) {
    const std::string text = IapBody::Text(m->Body(), kExtended);
    switch (m->Packet().GetCommandId()) {
    case 0x0021:
        Listener().onNotifyTrackTitle(text.c_str());
        break;
    case 0x0023:
        Listener().onNotifyTrackArtist(text.c_str());
        break;
    case 0x0025:
        Listener().onNotifyTrackAlbum(text.c_str());
        break;
    default:
        break;
    }
}

// The first parameter byte names the change and its value follows. Type 0 needs no value, type 6
// needs one byte, and types 1, 4 and 7 need four; with fewer bytes the message is ignored.
void CIapPlayer::OnStatusChange(IapRef<CIapMessage> m) {
    const auto& body = m->Body();
    const auto type = IapBody::Byte(body, kExtended);
    const auto value = IapBody::Dword(body, kExtended + 1);
    if (type == 0) {
        SetPlayState(0);
    } else if (type == 1 && value) {
        m_trackIndex = *value;
        Listener().onNotifyTrackIndex(*value);
    } else if (type == 4 && value) {
        // Type 4 reports milliseconds and type 7 whole seconds, and m_position holds seconds:
        // 83500 ms is stored as 83.
        m_position = *value / 1000;
        Listener().onNotifyTrackPosition(m_position);
    } else if (type == 6 && body.size() > kExtended + 1) {
        // This byte uses the extended numbering and has to be translated, unlike the state byte in
        // OnPlayStatus, which is used as it is.
        SetPlayState(StateOfStatus(body[kExtended + 1]));
    } else if (type == 7 && value) {
        m_position = *value;
        Listener().onNotifyTrackPosition(*value);
    }
}

void CIapPlayer::OnPlayStatus(IapRef<CIapMessage> m) {
    const auto& body = m->Body();
    const auto length = IapBody::Dword(body, kExtended);
    const auto position = IapBody::Dword(body, kExtended + 4);
    const auto state = IapBody::Byte(body, kExtended + 8);
    // Length and position take 4 bytes each and the state 1, so a body under 12 bytes changes
    // nothing at all.
    if (!length || !position || !state)
        return;
    m_trackLength = *length / 1000;
    Listener().onNotifyTrackLength(m_trackLength);
    const DWORD seconds = *position / 1000;
    // Only a change of the whole second is reported: going from 61200 to 61900 ms stays at 61 and
    // the listener isn't called.
    if (m_position.exchange(seconds) != seconds)
        Listener().onNotifyTrackPosition(seconds);
    if (*state != m_playState)
        SetPlayState(*state);
}

void CIapPlayer::OnTrackIndex(IapRef<CIapMessage> m) {
    const auto index = IapBody::Dword(m->Body(), kExtended);
    // 0xFFFFFFFF is also the initial value of m_trackIndex and is not passed on as a track, so the
    // last known index stays.
    if (!index || *index == 0xFFFFFFFF)
        return;
    m_trackIndex = *index;
    Listener().onNotifyTrackIndex(*index);
}

void CIapPlayer::OnNumTracks(IapRef<CIapMessage> m) {
    if (const auto count = IapBody::Dword(m->Body(), kExtended))
        Listener().onNofityPlayingTrackNum(*count);
}

void CIapPlayer::OnShuffle(IapRef<CIapMessage> m) {
    if (const auto mode = IapBody::Byte(m->Body(), kExtended)) {
        m_shuffle = *mode;
        Listener().onNotifyShuffle(*mode);
    }
}

void CIapPlayer::OnRepeat(IapRef<CIapMessage> m) {
    if (const auto mode = IapBody::Byte(m->Body(), kExtended)) {
        m_repeat = *mode;
        Listener().onNotifyRepeat(*mode);
    }
}

// Shuffle and repeat also arrive here when they change on the iPod, and end in the same fields and
// listener calls as the answers to GetShuffle and GetRepeat.
void CIapPlayer::OnRemoteEvent(IapRef<CIapMessage> m) {
    const auto event = IapBody::Byte(m->Body(), kShort);
    const auto value = IapBody::Byte(m->Body(), kShort + 1);
    if (!event || !value)
        return;
    if (*event == 7) {
        m_shuffle = *value;
        Listener().onNotifyShuffle(*value);
    } else if (*event == 8) {
        m_repeat = *value;
        Listener().onNotifyRepeat(*value);
    }
}

void CIapPlayer::OnArtworkFormats(IapRef<CIapMessage> m) {
    const auto& body = m->Body();
    {
        std::lock_guard<std::mutex> lock(m_holderLock);
        // The bound admits whole records only, so the reads below stay inside the body. A 17-byte
        // body has records at 3 and 10; with 20 bytes the last 3 are ignored.
        for (size_t at = kExtended; at + kFormatEntry <= body.size(); at += kFormatEntry)
            m_formats.push_back({*IapBody::Word(body, at), body[at + 2], *IapBody::Word(body, at + 3),
                                 *IapBody::Word(body, at + 5)});
    }
    // Set after the records are in place, because GetArtworkFormatId refuses every index until
    // then.
    m_formatsKnown = true;
    Unregister(kIapLingoExtended, 0x000F);
}

void CIapPlayer::OnArtworkAck(IapRef<CIapMessage> m) {
    // Status 4 on the artwork request is reported to the listener as no artwork.
    if (IapBody::Byte(m->Body(), kExtended) == 4)
        Listener().onNotifyArtworkAvailable(0);
}

void CIapPlayer::OnArtworkData(IapRef<CIapMessage> m) {
    const auto& body = m->Body();
    const auto packet = IapBody::Word(body, kExtended);
    // A readable packet index means at least 5 bytes, so the size subtraction below can't wrap
    // around.
    if (!packet)
        return;
    IapRef<CIapArtwork> artwork;
    {
        std::lock_guard<std::mutex> lock(m_holderLock);
        // The copied reference keeps this holder alive if RequestArtwork replaces it meanwhile,
        // and lets the lock go before the listener is called.
        artwork = m_artwork;
    }
    if (!artwork)
        return;
    const BYTE* data = body.data() + kArtworkData;
    const size_t size = body.size() - kArtworkData;
    // Packet 0 starts the picture and carries its header; later packets only add data.
    const CIapArtwork::Step step = *packet == 0 ? artwork->Begin(data, size) : artwork->Append(data, size);
    if (step == CIapArtwork::Step::kDropped) {
        Listener().onNotifyArtworkAvailable(0);
        Unregister(kIapLingoExtended, 0x0011);
        return;
    }
    // Availability is announced once per picture. A picture that fits into packet 0 goes straight
    // to kComplete without kStarted, so that case is tested as well.
    if (step == CIapArtwork::Step::kStarted || (*packet == 0 && step == CIapArtwork::Step::kComplete))
        Listener().onNotifyArtworkAvailable(1);
    if (step == CIapArtwork::Step::kComplete) {
        Listener().onNotifyArtwork(artwork->Record());
        Unregister(kIapLingoExtended, 0x0011);
    }
}

void CIapPlayer::OnTrackInfo(IapRef<CIapMessage> m) {
    const auto& body = m->Body();
    const auto type = IapBody::Byte(body, kExtended);
    if (type == 0) {
        // Bit 2 of the eighth body byte is the artwork flag: 0x04 gives 1, 0x0B gives 0.
        if (const auto flags = IapBody::Byte(body, kExtended + 4))
            Listener().onNotifyArtworkAvailable((*flags >> 2) & 1);
        return;
    }
    // Lyrics: a flag of more to come, the section (2 bytes), then the text.
    if (type != 4 || body.size() < kExtended + 4)
        return;
    IapRef<CIapLyrics> lyrics;
    {
        std::lock_guard<std::mutex> lock(m_holderLock);
        lyrics = m_lyrics;
    }
    if (!lyrics)
        return;
    // The text starts at byte 7, after the type, the flag and the section; the size check above
    // guarantees these bytes.
    lyrics->Append(body.data() + kExtended + 4, body.size() - kExtended - 4);
    // A flag of 1 means more pieces follow, so the text is handed over only with the first piece
    // that has another value.
    if (body[kExtended + 1] != 1) {
        Listener().onNotifyTrackLyric(lyrics->Record());
        Unregister(kIapLingoExtended, 0x000D);
    }
}

void CIapPlayer::OnRateCaps(IapRef<CIapMessage> m) {
    // The transaction id is copied from the request so that the iPod can match the answer to it.
    Send(CIapPlayerCommands::SampleRateCaps(m->Packet().GetTransactionId()));
}

void CIapPlayer::OnAudioAttributes(IapRef<CIapMessage> m) {
    const auto rate = IapBody::Dword(m->Body(), kShort);
    if (!rate)
        return;
    Send(CIapPlayerCommands::DigitalAudioAck(0x04, m->Packet().GetTransactionId()));
    // The bridge is told only when the rate changes. m_sampleRate starts at 44100, so a first
    // report of 44100 doesn't reach the bridge, while 48000 does.
    if (m_sampleRate.exchange(*rate) != *rate && m_bridge)
        m_bridge->SetSampleRate(*rate);
}
