// The simulated iPod's play side: play control, status and notifications, a position that advances on
// the program clock (scaled by the iPod's own clock), track texts, artwork formats and packets, lyrics,
// shuffle and repeat with Display Remote events, the Digital Audio rates, HID, VoiceOver and data
// sessions. Playing, each second it reports the position when the notification mask asks for it (Tick).
// Driven by SimIpod under its lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/ipod/IpodTracks.h"
#include "sim/ipod/IpodWireFrame.h"

namespace velmora::sim {

class IpodPlaySide {
public:
    using Send = std::function<void(uint8_t lingo, uint16_t command, std::vector<uint8_t> params,
                                    uint16_t transaction)>;
    // Observes what the USB audio plays: whether it plays, at which rate, on which clock.
    using AudioChange = std::function<void(bool playing, uint32_t rate, double clock)>;

    IpodPlaySide(Send send, uint16_t* transaction);

    void Reset();
    void SetAudioChange(AudioChange change) { m_audioChange = std::move(change); }
    void SetTracks(std::vector<IpodPlayTrack> tracks);
    // A frame of lingo 0 (data sessions), 2, 3, 4 or 10; false when it is not the play side's.
    bool OnFrame(const IpodWireFrame& f);
    // After authentication over USB: the iPod asks for the sample rates and gives the track's.
    void StartDigitalAudio();
    // 1.0 keeps time; 1.001 runs a thousandth fast.
    void SetClock(double factor);
    // The RGBA pixels of track n's picture, as sent; empty for none.
    std::vector<uint8_t> ArtworkRgba(size_t n, int* width, int* height) const;
    std::vector<std::string> StateLines();
    // Called often by the iPod's owner: a position notification for each second played, as the mask asks
    // (bit 4 the seconds, type 7; bit 3 the milliseconds, type 4).
    void Tick();
    // Refusing, the iPod answers the 4-byte notification mask with status 4 and takes only the one-byte
    // request, which stands for the mask 0x0F.
    void SetRefuseMask(bool refuse) { m_refuseMask = refuse; }
    // The side of the pictures it offers and sends from now on (kept over re-plugging).
    void SetArtworkSide(uint16_t side) { m_artworkSide = side; }

private:
    void OnExtended(const IpodWireFrame& f);
    void OnPlayControl(const IpodWireFrame& f, uint8_t code);
    void OnTrackInfo(const IpodWireFrame& f);
    void OnArtworkData(const IpodWireFrame& f);
    void OnDisplay(const IpodWireFrame& f);
    void OnDigitalAudio(const IpodWireFrame& f);
    void OnSimpleRemote(const IpodWireFrame& f);
    bool OnDataSession(const IpodWireFrame& f);
    void ExtendedAck(const IpodWireFrame& f, uint8_t status);
    void Text(const IpodWireFrame& f, uint16_t answer, std::string IpodPlayTrack::*field);
    void SetState(uint8_t state);
    // The state changed where the position stands (reported and heard), without fixing the position.
    void Change(uint8_t state);
    void ChangeTrack(uint32_t index);
    void Notify(uint8_t type, std::vector<uint8_t> value);
    void OnNotificationMask(const IpodWireFrame& f);
    void SendRate();
    uint32_t PositionMs();
    void Freeze();
    const IpodPlayTrack* Track(uint32_t index) const;

    Send m_send;
    uint16_t* m_transaction;
    AudioChange m_audioChange;
    std::vector<IpodPlayTrack> m_tracks;
    uint8_t m_state = 0; // 0 stopped, 1 playing, 2 paused, 3 fast-forward, 4 rewind
    uint32_t m_index = 0;
    uint32_t m_positionMs = 0;
    uint64_t m_since = 0; // program-clock time the position was last fixed
    double m_clock = 1.0;
    uint8_t m_shuffle = 0, m_repeat = 0;
    uint32_t m_notifyMask = 0;
    bool m_refuseMask = false;
    uint32_t m_reportedSecond = 0; // the last second of the track reported by Tick
    uint32_t m_remoteMask = 0;
    uint32_t m_rate = 0;
    bool m_digitalAudio = false;
    std::vector<std::string> m_events;
    uint16_t m_artworkSide = IpodTracks::kArtworkSide;
};

} // namespace velmora::sim
