// The simulated iPod's side of identification and authentication: it answers the IDPS start (or the
// identify-lingoes fallback), the maximum payload, options and lingo versions (all settable), checks the
// tokens, then asks for the certificate page by page, checks it against the test CA, sends a fresh
// challenge and judges the signature: 0x19 with status 0 only for a trusted certificate and a valid
// signature over exactly that challenge. Frames in through Receive, out through the sender.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "sim/ipod/IpodDatabase.h"
#include "sim/ipod/IpodPlaySide.h"
#include "sim/ipod/IpodWireDecoder.h"

namespace velmora::sim {

struct SimIpodSettings {
    uint8_t idpsStatus = 0; // the ACK status of the IDPS start (4: the iPod wants identify-lingoes)
    uint16_t maxPayload = 0x0200;
    uint8_t extendedOptionsLast = 0x41; // the last option byte of lingo 4
    uint8_t extendedMajor = 1, extendedMinor = 12;
};

class SimIpod {
public:
    using Sender = std::function<void(const std::vector<uint8_t>&)>;
    static constexpr uint8_t kAuthRefused = 0x0A;

    SimIpod(std::string credentials, Sender sender);

    void SetSettings(const SimIpodSettings& settings);
    // Bytes the accessory wrote, in any pieces.
    void Receive(const uint8_t* bytes, size_t n);
    // A fresh connection: identification and authentication start over, ids on.
    void Reset();

    // Raw bytes to the accessory, as `ipod send` gives them.
    void SendRaw(const std::vector<uint8_t>& bytes);
    // A command the iPod starts (a data session, a VoiceOver change, an HID report), with a new
    // transaction id.
    void SendCommand(uint8_t lingo, uint16_t command, std::vector<uint8_t> params);
    // Called often while plugged in: the play side's periodic notifications.
    void Tick();
    void SetRefuseMask(bool refuse);
    std::string State() const;
    std::vector<std::string> Records() const;
    bool Authenticated() const;
    // Over USB the iPod plays Digital Audio once authenticated.
    void SetUsb(bool usb);
    void SetClock(double factor);
    void SetAudioChange(IpodPlaySide::AudioChange change);
    // The picture sent for track n as RGBA; empty for none.
    std::vector<uint8_t> ArtworkRgba(size_t n, int* width, int* height) const;
    // The side of the pictures it sends (64 at start; kept over re-plugging).
    void SetArtworkSide(uint16_t side);

    // The database side: the library (kept over reconnections), its settings, what it lists now.
    void SetLibrary(IpodLibrary library);
    IpodLibrary Library() const;
    void SetDatabaseSettings(const IpodDatabaseSettings& settings);
    std::vector<size_t> CurrentTracks() const;

private:
    void OnFrame(const IpodWireFrame& f);
    static bool IsTrackSelection(const IpodWireFrame& f);
    // The tracks the track category lists now, as the play side plays them.
    std::vector<IpodPlayTrack> PlayingList() const;
    void OnGeneral(const IpodWireFrame& f);
    void OnTokens(const IpodWireFrame& f);
    void OnCertificatePage(const IpodWireFrame& f);
    void OnSignature(const IpodWireFrame& f);
    void StartAuthentication();
    // Identification and authentication from their start.
    void Restart();
    void Send(uint8_t lingo, uint16_t command, std::vector<uint8_t> params, uint16_t transaction);
    void Ack(const IpodWireFrame& f, uint8_t status);
    void Step(const std::string& step);
    std::string TokenFault(const std::vector<uint8_t>& params) const;

    mutable std::mutex m_lock;
    std::string m_credentials;
    Sender m_sender;
    SimIpodSettings m_settings;
    IpodWireDecoder m_decoder;
    std::vector<std::string> m_records;
    std::vector<std::string> m_steps;
    std::vector<uint8_t> m_certificate;
    std::vector<uint8_t> m_challenge;
    int m_nextPage = 0;
    bool m_pagesInOrder = true;
    bool m_authenticated = false;
    bool m_authStarted = false;
    uint16_t m_transaction = 0;
    bool m_usb = true;
    IpodPlaySide m_play{
        [this](uint8_t lingo, uint16_t command, std::vector<uint8_t> params, uint16_t transaction) {
            Send(lingo, command, std::move(params), transaction);
        },
        &m_transaction};
    std::mt19937 m_random{std::random_device{}()};
    IpodDatabase m_database;
};

} // namespace velmora::sim
