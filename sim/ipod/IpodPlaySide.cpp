/*
 * Answers the accessory's playback frames and keeps the play position as a fixed base plus the
 * clock time since then. OnFrame passes a frame to a handler by its lingo; answers reuse the
 * frame's transaction number, while messages started here take the next one from the counter
 * behind m_transaction. PositionMs alone notices a track's end, so merely reading the position can
 * change the track or the state and send notifications. SetState and SetClock call Freeze first,
 * because elapsed time is scaled by the state and clock in force when it is read.
 */
#include "sim/ipod/IpodPlaySide.h"

#include <algorithm>
#include <cstdio>

#include "velmora/Clock.h"

namespace velmora::sim {

namespace {

constexpr size_t kArtworkChunk = 240;
constexpr size_t kLyricsChunk = 200;
// A full log drops new events and keeps the old ones, until Reset empties it.
constexpr size_t kEventLimit = 1000;
constexpr uint16_t kFormatId = 1;
constexpr uint8_t kRgb565 = 0x02;
constexpr uint32_t kPositionMs = 0x08, kPositionSeconds = 0x10;
// What the one-byte request turns on: the play state, the index and the position in milliseconds.
constexpr uint32_t kOneByteMask = 0x0F;

// High byte first; bits above the low 16 are dropped, which Put32 relies on: 0x12345678 goes out
// as 12 34, then 56 78.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
}

void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x >> 16);
    Put16(v, x);
}

// Too few bytes give 0, which is also the first track's index, so a caller that must tell them
// apart checks the size itself.
uint32_t Get32(const std::vector<uint8_t>& p, size_t at) {
    if (p.size() < at + 4)
        return 0;
    return static_cast<uint32_t>(p[at]) << 24 | static_cast<uint32_t>(p[at + 1]) << 16 |
           static_cast<uint32_t>(p[at + 2]) << 8 | p[at + 3];
}

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", v);
    return text;
}

// The status byte of a play-status notification for each play state.
uint8_t StatusByte(uint8_t state) {
    static constexpr uint8_t kBytes[] = {0x02, 0x0A, 0x0B, 0x05, 0x06};
    return state < sizeof(kBytes) ? kBytes[state] : 0x00;
}

} // namespace

IpodPlaySide::IpodPlaySide(Send send, uint16_t* transaction)
    : m_send(std::move(send)), m_transaction(transaction), m_tracks(IpodTracks::BuiltIn()) {}

// Tracks, clock factor, shuffle, repeat, artwork side and mask refusal survive a reset; the
// observer hears that playing stopped.
void IpodPlaySide::Reset() {
    m_state = 0;
    m_index = 0;
    m_positionMs = 0;
    m_since = Clock::NowMs();
    m_notifyMask = m_remoteMask = 0;
    m_reportedSecond = 0;
    m_rate = 0;
    m_digitalAudio = false;
    m_events.clear();
    if (m_audioChange)
        m_audioChange(false, 0, m_clock);
}

void IpodPlaySide::SetTracks(std::vector<IpodPlayTrack> tracks) {
    m_tracks = std::move(tracks);
    m_index = 0;
}

const IpodPlayTrack* IpodPlaySide::Track(uint32_t index) const {
    return index < m_tracks.size() ? &m_tracks[index] : nullptr;
}

void IpodPlaySide::SetClock(double factor) {
    // Time already played must be counted at the old factor: 10000 ms played at 1.0 would
    // otherwise jump to 10010 when the factor becomes 1.001.
    Freeze();
    m_clock = factor;
    if (m_audioChange)
        m_audioChange(m_state == 1, m_rate, m_clock);
}

uint32_t IpodPlaySide::PositionMs() {
    const IpodPlayTrack* t = Track(m_index);
    if (!t || (m_state != 1 && m_state != 3 && m_state != 4))
        return m_positionMs;
    // From 10000 ms with clock 1.0, half a second of fast-forward gives 12000 and of rewind 8000;
    // rewinding stops at 0 and stays in this track.
    const double speed = m_state == 1 ? m_clock : m_state == 3 ? 4 * m_clock : -4 * m_clock;
    const double moved = static_cast<double>(Clock::NowMs() - m_since) * speed;
    const double at = std::max(0.0, m_positionMs + moved);
    if (at < t->lengthMs)
        return static_cast<uint32_t>(at);
    // The track ended: the next one plays (the same with repeat one; from the first with repeat all).
    const uint32_t next = m_repeat == 1 ? m_index : m_index + 1;
    // Going past the last track without repeat all stops play at the track's full length. Change
    // is used here since SetState would call Freeze, which comes back to this same end and never
    // returns.
    if (next >= m_tracks.size() && m_repeat != 2) {
        m_positionMs = t->lengthMs;
        m_since = Clock::NowMs();
        Change(0);
        return m_positionMs;
    }
    // With three tracks and repeat all, leaving index 2 gives 3 % 3 = 0. Any overshoot is dropped
    // and the track starts at 0.
    ChangeTrack(next % static_cast<uint32_t>(m_tracks.size()));
    return 0;
}

void IpodPlaySide::Freeze() {
    m_positionMs = PositionMs();
    // Moved on even when stopped or paused, so that the time spent waiting is not counted once
    // play resumes.
    m_since = Clock::NowMs();
}

// Any nonzero mask lets a notification through; the two position types are held to their own bits
// by Tick.
void IpodPlaySide::Notify(uint8_t type, std::vector<uint8_t> value) {
    if (m_notifyMask == 0)
        return;
    value.insert(value.begin(), type);
    m_send(4, 0x0027, std::move(value), ++*m_transaction);
}

void IpodPlaySide::SetState(uint8_t state) {
    Freeze();
    Change(state);
}

// Repeating the current state sends nothing. Callers must have fixed the position first, or the
// elapsed time is rescaled by the new state.
void IpodPlaySide::Change(uint8_t state) {
    if (state == m_state)
        return;
    m_state = state;
    Notify(6, {StatusByte(state)});
    if (m_audioChange)
        m_audioChange(m_state == 1, m_rate, m_clock);
}

// Starts the track from 0 and leaves the play state alone; the current index again, as with repeat
// one, is still notified.
void IpodPlaySide::ChangeTrack(uint32_t index) {
    if (!Track(index))
        return;
    m_index = index;
    m_positionMs = 0;
    m_reportedSecond = 0;
    m_since = Clock::NowMs();
    std::vector<uint8_t> v;
    Put32(v, index);
    Notify(1, v);
    if (m_digitalAudio && m_tracks[index].rate != m_rate)
        SendRate();
}

void IpodPlaySide::StartDigitalAudio() {
    m_digitalAudio = true;
    m_send(10, 0x02, {}, ++*m_transaction);
}

void IpodPlaySide::SendRate() {
    const IpodPlayTrack* t = Track(m_index);
    if (!t)
        return;
    m_rate = t->rate;
    std::vector<uint8_t> p;
    Put32(p, m_rate);
    p.insert(p.end(), {0, 0, 0, 0, 0, 0});
    m_send(10, 0x04, p, ++*m_transaction);
    if (m_audioChange)
        m_audioChange(m_state == 1, m_rate, m_clock);
}

// True means the frame is taken, even if the handler knows nothing of the command and sends no
// answer.
bool IpodPlaySide::OnFrame(const IpodWireFrame& f) {
    switch (f.lingo) {
    case 0:
        return OnDataSession(f);
    case 2:
        OnSimpleRemote(f);
        return true;
    case 3:
        OnDisplay(f);
        return true;
    case 4:
        OnExtended(f);
        return true;
    case 10:
        OnDigitalAudio(f);
        return true;
    default:
        return false;
    }
}

void IpodPlaySide::ExtendedAck(const IpodWireFrame& f, uint8_t status) {
    std::vector<uint8_t> p{status};
    Put16(p, f.command);
    m_send(4, 0x0001, p, f.transaction);
}

void IpodPlaySide::Text(const IpodWireFrame& f, uint16_t answer, std::string IpodPlayTrack::*field) {
    const IpodPlayTrack* t = Track(Get32(f.params, 0));
    // Without the size check a short request would be answered with the text of track 0.
    if (f.params.size() < 4 || !t)
        return ExtendedAck(f, 4);
    const std::string& text = t->*field;
    std::vector<uint8_t> p(text.begin(), text.end());
    p.push_back(0);
    m_send(4, answer, p, f.transaction);
}

void IpodPlaySide::OnExtended(const IpodWireFrame& f) {
    const auto& p = f.params;
    std::vector<uint8_t> out;
    switch (f.command) {
    case 0x0029:
        if (p.empty())
            return ExtendedAck(f, 4);
        return OnPlayControl(f, p[0]);
    case 0x001C: {
        const IpodPlayTrack* t = Track(m_index);
        Put32(out, t ? t->lengthMs : 0);
        Put32(out, PositionMs());
        out.push_back(m_state);
        return m_send(4, 0x001D, out, f.transaction);
    }
    case 0x001E:
        Put32(out, m_tracks.empty() ? 0xFFFFFFFF : m_index);
        return m_send(4, 0x001F, out, f.transaction);
    case 0x0035:
        Put32(out, static_cast<uint32_t>(m_tracks.size()));
        return m_send(4, 0x0036, out, f.transaction);
    case 0x0037:
        if (p.size() < 4 || !Track(Get32(p, 0)))
            return ExtendedAck(f, 4);
        ExtendedAck(f, 0);
        return ChangeTrack(Get32(p, 0));
    case 0x0017:
        // A track or audiobook selected plays; the other categories are the browse side's.
        if (p.empty() || (p[0] != 5 && p[0] != 7))
            return;
        if (p.size() < 5 || !Track(Get32(p, 1)))
            return ExtendedAck(f, 4);
        ExtendedAck(f, 0);
        ChangeTrack(Get32(p, 1));
        return SetState(1);
    case 0x0026:
        return OnNotificationMask(f);
    case 0x0020:
        return Text(f, 0x0021, &IpodPlayTrack::title);
    case 0x0022:
        return Text(f, 0x0023, &IpodPlayTrack::artist);
    case 0x0024:
        return Text(f, 0x0025, &IpodPlayTrack::album);
    case 0x000C:
        return OnTrackInfo(f);
    case 0x000E:
        Put16(out, kFormatId);
        out.push_back(kRgb565);
        Put16(out, m_artworkSide);
        Put16(out, m_artworkSide);
        return m_send(4, 0x000F, out, f.transaction);
    case 0x0010:
        return OnArtworkData(f);
    case 0x002C:
        return m_send(4, 0x002D, {m_shuffle}, f.transaction);
    case 0x002F:
        return m_send(4, 0x0030, {m_repeat}, f.transaction);
    case 0x002E:
    case 0x0031: {
        if (p.empty() || p[0] > 2)
            return ExtendedAck(f, 4);
        // Both settings take 0 to 2. The event's type is also its bit in the remote mask: shuffle
        // 7 is 0x80, repeat 8 is 0x100.
        const bool shuffle = f.command == 0x002E;
        (shuffle ? m_shuffle : m_repeat) = p[0];
        ExtendedAck(f, 0);
        if (m_remoteMask & (shuffle ? 0x80 : 0x100))
            m_send(3, 0x09, {static_cast<uint8_t>(shuffle ? 7 : 8), p[0]}, ++*m_transaction);
        return;
    }
    default:
        return;
    }
}

void IpodPlaySide::OnNotificationMask(const IpodWireFrame& f) {
    const auto& p = f.params;
    if (p.size() >= 4 && m_refuseMask)
        return ExtendedAck(f, 4);
    // One to three bytes count as the one-byte form: nonzero gives 0x0F, which has the millisecond
    // bit 0x08 but not the seconds bit 0x10, so Tick then sends type 4 alone.
    m_notifyMask = p.size() >= 4 ? Get32(p, 0) : (!p.empty() && p[0] ? kOneByteMask : 0);
    ExtendedAck(f, 0);
}

void IpodPlaySide::Tick() {
    // Asked for before the state is tested, since this call is what moves play on to the next
    // track when nobody else asks.
    const uint32_t ms = PositionMs();
    const uint32_t second = ms / 1000;
    if ((m_state != 1 && m_state != 3 && m_state != 4) || second == m_reportedSecond)
        return;
    // Noted even when the mask wants nothing, so a mask set within a second first reports the next
    // one. A late call reports just the second it finds, not those passed over.
    m_reportedSecond = second;
    std::vector<uint8_t> v;
    if (m_notifyMask & kPositionSeconds) {
        Put32(v, second);
        Notify(7, v);
    }
    if (m_notifyMask & kPositionMs) {
        v.clear();
        Put32(v, ms);
        Notify(4, v);
    }
}

void IpodPlaySide::OnPlayControl(const IpodWireFrame& f, uint8_t code) {
    // The answer goes out before the effect; refused codes reach the default below and change
    // nothing.
    ExtendedAck(f, code == 0 || code == 8 || code == 9 || code > 11 ? 4 : 0);
    switch (code) {
    case 1:
        return SetState(m_state == 1 ? 2 : 1);
    case 2:
        // Must come before the position is zeroed: its Freeze would write the elapsed time back
        // over the 0.
        SetState(0);
        m_positionMs = 0;
        m_reportedSecond = 0;
        return;
    case 3:
    case 4: {
        const uint32_t n = static_cast<uint32_t>(m_tracks.size());
        if (n == 0)
            return;
        // Adding n - 1 steps back without going below zero: index 0 of 3 gives 2. Both directions
        // wrap, whatever the repeat setting.
        ChangeTrack(code == 3 ? (m_index + 1) % n : (m_index + n - 1) % n);
        return;
    }
    case 5:
        return SetState(3);
    case 6:
        return SetState(4);
    case 7:
    case 10:
        return SetState(1);
    case 11:
        return SetState(2);
    default:
        return;
    }
}

void IpodPlaySide::OnTrackInfo(const IpodWireFrame& f) {
    const auto& p = f.params;
    const IpodPlayTrack* t = p.size() >= 5 ? Track(Get32(p, 1)) : nullptr;
    if (!t)
        return ExtendedAck(f, 4);
    if (p[0] == 0)
        return m_send(4, 0x000D, {0, 0, 0, 0, static_cast<uint8_t>(t->artwork ? 0x04 : 0)}, f.transaction);
    if (p[0] != 4)
        return ExtendedAck(f, 4);
    uint16_t section = 0;
    size_t at = 0;
    // Runs once even for empty lyrics, which gives a single empty section. 450 bytes go out as
    // 200, 200 and 50, with the flag for more to come 1, 1 and 0.
    do {
        const size_t n = std::min(kLyricsChunk, t->lyrics.size() - at);
        std::vector<uint8_t> out{4, static_cast<uint8_t>(at + n < t->lyrics.size() ? 1 : 0)};
        Put16(out, section++);
        out.insert(out.end(), t->lyrics.begin() + static_cast<long>(at),
                   t->lyrics.begin() + static_cast<long>(at + n));
        m_send(4, 0x000D, out, f.transaction);
        at += n;
    } while (at < t->lyrics.size());
}

void IpodPlaySide::OnArtworkData(const IpodWireFrame& f) {
    const auto& p = f.params;
    const IpodPlayTrack* t = p.size() >= 6 ? Track(Get32(p, 0)) : nullptr;
    const uint16_t format = p.size() >= 6 ? static_cast<uint16_t>(p[4] << 8 | p[5]) : 0;
    const std::vector<uint8_t> pixels = t ? IpodTracks::Artwork(*t, m_artworkSide) : std::vector<uint8_t>();
    if (pixels.empty() || format != kFormatId)
        return ExtendedAck(f, 4);
    ExtendedAck(f, 0);
    const uint16_t side = m_artworkSide;
    // Packet 0 carries the picture's layout besides pixels: for side 100 it gives 99 as the last
    // column and row, and 200 bytes a row at two a pixel.
    std::vector<uint8_t> first{0, 0, kRgb565};
    Put16(first, side);
    Put16(first, side);
    first.insert(first.end(), {0, 0, 0, 0});
    Put16(first, side - 1);
    Put16(first, side - 1);
    Put32(first, side * 2u);
    size_t at = std::min(kArtworkChunk, pixels.size());
    first.insert(first.end(), pixels.begin(), pixels.begin() + static_cast<long>(at));
    m_send(4, 0x0011, first, f.transaction);
    // Later packets hold just their number and pixels. 20000 bytes make packets 0 to 83, the last
    // with 80 bytes.
    for (uint16_t packet = 1; at < pixels.size(); ++packet) {
        const size_t n = std::min(kArtworkChunk, pixels.size() - at);
        std::vector<uint8_t> out;
        Put16(out, packet);
        out.insert(out.end(), pixels.begin() + static_cast<long>(at),
                   pixels.begin() + static_cast<long>(at + n));
        m_send(4, 0x0011, out, f.transaction);
        at += n;
    }
}

void IpodPlaySide::OnDisplay(const IpodWireFrame& f) {
    const auto& p = f.params;
    if (f.command == 0x08 && p.size() >= 4) {
        m_remoteMask = Get32(p, 0);
    } else if (f.command == 0x0E && p.size() >= 5 && p[0] == 0) {
        // Restarts the elapsed time from now; otherwise the time since the last fixing would be
        // added to the requested position.
        Freeze();
        m_positionMs = Get32(p, 1);
    }
}

void IpodPlaySide::OnDigitalAudio(const IpodWireFrame& f) {
    if (f.command == 0x03) {
        std::string rates = "rate caps";
        // Takes whole groups of four bytes and leaves a shorter rest out. The list is only logged:
        // SendRate gives the track's rate whether or not it is listed.
        for (size_t at = 0; at + 4 <= f.params.size(); at += 4)
            rates += " " + std::to_string(Get32(f.params, at));
        if (m_events.size() < kEventLimit)
            m_events.push_back(rates);
        SendRate();
    } else if (f.command == 0x00 && f.params.size() >= 2 && m_events.size() < kEventLimit) {
        m_events.push_back("audio ack " + std::to_string(f.params[1]));
    }
}

void IpodPlaySide::OnSimpleRemote(const IpodWireFrame& f) {
    const auto& p = f.params;
    std::string event;
    switch (f.command) {
    case 0x0F:
    case 0x10:
    case 0x12:
        m_send(2, 0x01, {0, static_cast<uint8_t>(f.command)}, f.transaction);
        event = f.command == 0x0F ? "hid register" : f.command == 0x10 ? "hid report" : "hid unregister";
        break;
    case 0x16:
        if (p.size() < 2)
            return;
        m_send(2, 0x1A, {p[0], p[1]}, ++*m_transaction);
        event = "voiceover " + std::to_string(p[0]) + " " + std::to_string(p[1]);
        break;
    case 0x81:
        event = "remote ack " + std::to_string(p.size() >= 2 ? p[1] : 0);
        break;
    default:
        return;
    }
    if (m_events.size() < kEventLimit)
        m_events.push_back(event);
}

bool IpodPlaySide::OnDataSession(const IpodWireFrame& f) {
    if (f.command != 0x41 && f.command != 0x42)
        return false;
    if (m_events.size() < kEventLimit)
        m_events.push_back(f.command == 0x41
                               ? "session ack " + std::to_string(f.params.size() >= 2 ? f.params[1] : 0)
                               : "session data " + std::to_string(f.params.size()) + " bytes");
    // 0x41 is itself an acknowledgement and gets none; data does.
    if (f.command == 0x42)
        m_send(0, 0x02, {0, 0x42}, f.transaction);
    return true;
}

std::vector<uint8_t> IpodPlaySide::ArtworkRgba(size_t n, int* width, int* height) const {
    const IpodPlayTrack* t = Track(static_cast<uint32_t>(n));
    const std::vector<uint8_t> pixels = t ? IpodTracks::Artwork(*t, m_artworkSide) : std::vector<uint8_t>();
    std::vector<uint8_t> rgba;
    *width = *height = pixels.empty() ? 0 : m_artworkSide;
    for (size_t i = 0; i + 1 < pixels.size(); i += 2) {
        // Low byte first: 00 F8 is 0xF800, red 31 of 31, which scales to 255, 0, 0.
        const uint16_t p = static_cast<uint16_t>(pixels[i] | pixels[i + 1] << 8);
        rgba.insert(rgba.end(), {static_cast<uint8_t>((p >> 11) * 255 / 31),
                                 static_cast<uint8_t>(((p >> 5) & 63) * 255 / 63),
                                 static_cast<uint8_t>((p & 31) * 255 / 31), 255});
    }
    return rgba;
}

std::vector<std::string> IpodPlaySide::StateLines() {
    static const char* const kStates[] = {"stopped", "playing", "paused", "fast-forward", "rewind"};
    // Taken before the lines are built, since it may change the index and the state shown beside
    // it.
    const uint32_t position = PositionMs();
    std::vector<std::string> lines{
        std::string("play ") + kStates[m_state < 5 ? m_state : 0],
        "index " + std::to_string(m_index),
        "position " + std::to_string(position / 1000),
        "shuffle " + std::to_string(m_shuffle) + " repeat " + std::to_string(m_repeat),
        "rate " + std::to_string(m_rate),
        "notifications " + Hex(m_notifyMask) + (m_refuseMask ? ", 4-byte mask refused" : ""),
    };
    lines.insert(lines.end(), m_events.begin(), m_events.end());
    return lines;
}

} // namespace velmora::sim
