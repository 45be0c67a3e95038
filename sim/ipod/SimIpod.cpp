/*
 * Plays the iPod's side of the accessory protocol. Receive feeds the decoder, and each good frame
 * is routed to the database, the play side or the general lingo here, whose answers leave through
 * the sender. Identification leads to authentication: certificate pages, a random challenge, then
 * the signature, and on success over USB the digital audio starts. One plain mutex covers all this
 * state: public methods take it, private ones expect it held, and the sender runs under it, so it
 * must not call back into this object.
 */
#include "sim/ipod/SimIpod.h"

#include "sim/ipod/AuthCredentials.h"

namespace velmora::sim {

namespace {

// Holds for the steps and for the records, each on its own. Once a list is full, new entries are
// dropped and the oldest stay.
constexpr size_t kRecordLimit = 10000;
constexpr size_t kChallengeSize = 20;

} // namespace

SimIpod::SimIpod(std::string credentials, Sender sender)
    : m_credentials(std::move(credentials)), m_sender(std::move(sender)) {}

void SimIpod::SetSettings(const SimIpodSettings& settings) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_settings = settings;
}

void SimIpod::Reset() {
    std::lock_guard<std::mutex> lock(m_lock);
    // A new decoder drops half-read bytes and has transaction ids on again, even if the last
    // connection had refused them. The records, the settings and the transaction counter are kept.
    m_decoder = IpodWireDecoder();
    Restart();
    m_play.Reset();
    m_database.Reset();
}

// Forgets identification and authentication only; the decoder, the play side and the database are
// left as they are.
void SimIpod::Restart() {
    m_steps.clear();
    m_certificate.clear();
    m_challenge.clear();
    m_nextPage = 0;
    m_pagesInOrder = true;
    m_authenticated = false;
    m_authStarted = false;
}

void SimIpod::SetUsb(bool usb) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_usb = usb;
}

void SimIpod::SetClock(double factor) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_play.SetClock(factor);
}

void SimIpod::SetAudioChange(IpodPlaySide::AudioChange change) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_play.SetAudioChange(std::move(change));
}

std::vector<uint8_t> SimIpod::ArtworkRgba(size_t n, int* width, int* height) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_play.ArtworkRgba(n, width, height);
}

void SimIpod::SetArtworkSide(uint16_t side) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_play.SetArtworkSide(side);
}

void SimIpod::Receive(const uint8_t* bytes, size_t n) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_decoder.Feed(bytes, n, [this](const IpodWireFrame& f) { OnFrame(f); });
}

void SimIpod::SendRaw(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Goes out as given, with no framing, length or sum added.
    m_sender(bytes);
}

void SimIpod::SendCommand(uint8_t lingo, uint16_t command, std::vector<uint8_t> params) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Commands the iPod starts take the next number of its own counter, while answers repeat the
    // id of the accessory's frame.
    Send(lingo, command, std::move(params), ++m_transaction);
}

void SimIpod::Tick() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_play.Tick();
}

void SimIpod::SetRefuseMask(bool refuse) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_play.SetRefuseMask(refuse);
}

std::string SimIpod::State() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::string text;
    for (const auto& s : m_steps)
        text += s + "\n";
    text += std::string("authenticated ") + (m_authenticated ? "yes" : "no") + "\n";
    // The cast is there because StateLines cannot be called on a const object.
    for (const auto& line : const_cast<IpodPlaySide&>(m_play).StateLines())
        text += line + "\n";
    for (const auto& line : m_database.State())
        text += line + "\n";
    return text;
}

std::vector<std::string> SimIpod::Records() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_records;
}

bool SimIpod::Authenticated() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_authenticated;
}

void SimIpod::SetLibrary(IpodLibrary library) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_database.SetLibrary(std::move(library));
}

IpodLibrary SimIpod::Library() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_database.Library();
}

void SimIpod::SetDatabaseSettings(const IpodDatabaseSettings& settings) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_database.SetSettings(settings);
}

std::vector<size_t> SimIpod::CurrentTracks() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_database.CurrentTracks();
}

void SimIpod::Step(const std::string& step) {
    if (m_steps.size() < kRecordLimit)
        m_steps.push_back(step);
}

void SimIpod::OnFrame(const IpodWireFrame& f) {
    // Recorded before the fault check, so bad frames show in the records too, although they get no
    // answer.
    if (m_records.size() < kRecordLimit)
        m_records.push_back(f.Describe());
    if (!f.fault.empty())
        return;
    // A selection goes round the database's handler and on to the play side, which has the new
    // list by then. Any other frame that the database handles ends here.
    if (IsTrackSelection(f)) {
        // A listed track chosen plays: the list it was chosen from becomes the playing list. Outside the
        // extended mode nothing was listed, and the playing list stays.
        if (m_database.Extended())
            m_play.SetTracks(PlayingList());
    } else if (m_database.Handle(f, [&](uint8_t lingo, uint16_t command, std::vector<uint8_t> params) {
                   Send(lingo, command, std::move(params), f.transaction);
               })) {
        return;
    }
    // In lingo 0 the play side has the first look, and OnGeneral gets only what it declines.
    if (f.lingo == 0 && !m_play.OnFrame(f))
        OnGeneral(f);
    else if (f.lingo != 0)
        m_play.OnFrame(f);
}

bool SimIpod::IsTrackSelection(const IpodWireFrame& f) {
    return f.lingo == 4 && f.command == 0x0017 && !f.params.empty() && (f.params[0] == 5 || f.params[0] == 7);
}

std::vector<IpodPlayTrack> SimIpod::PlayingList() const {
    std::vector<IpodPlayTrack> list;
    const IpodLibrary& library = m_database.Library();
    for (size_t i : m_database.CurrentTracks()) {
        // The current tracks are indexes into this same library and are not checked here, so they
        // must fit it.
        const IpodTrack& t = library.tracks[i];
        // Library tracks play without lyrics.
        list.push_back({t.title, t.artist, t.album, t.lengthMs, t.rate, t.artwork, ""});
    }
    return list;
}

void SimIpod::Send(uint8_t lingo, uint16_t command, std::vector<uint8_t> params, uint16_t transaction) {
    IpodWireFrame out;
    out.lingo = lingo;
    out.command = command;
    // Follows the decoder's setting, so both directions carry ids or neither does.
    out.hasTransaction = m_decoder.TransactionIds();
    out.transaction = transaction;
    out.params = std::move(params);
    m_sender(out.Encode());
}

void SimIpod::Ack(const IpodWireFrame& f, uint8_t status) {
    // Names the acknowledged command by its low byte, which is the whole command for lingo 0.
    Send(0, 0x02, {status, static_cast<uint8_t>(f.command)}, f.transaction);
}

void SimIpod::OnGeneral(const IpodWireFrame& f) {
    const auto& p = f.params;
    switch (f.command) {
    case 0x38:
        // On the serial line a new accessory shows only by starting again: identification and
        // authentication begin afresh.
        if (m_authStarted)
            Restart();
        // Comes after Restart, which empties the steps and would wipe this line.
        Step("IDPS start, status " + std::to_string(m_settings.idpsStatus));
        Ack(f, m_settings.idpsStatus);
        // Switched off only after the Ack, so the refusal itself still carries an id; frames from
        // then on do not, either way.
        if (m_settings.idpsStatus != 0)
            m_decoder.SetTransactionIds(false);
        break;
    case 0x11:
        // High byte first: a maximum of 1024 goes out as 04 00.
        Send(0, 0x12,
             {static_cast<uint8_t>(m_settings.maxPayload >> 8), static_cast<uint8_t>(m_settings.maxPayload)},
             f.transaction);
        break;
    case 0x4B: {
        // A request without a lingo is answered for 0xFF, with all options zero.
        const uint8_t lingo = p.empty() ? 0xFF : p[0];
        // The lingo and eight option bytes. Only lingo 4 can have any set, and only in the last
        // byte.
        std::vector<uint8_t> options{
            lingo, 0, 0,
            0,     0, 0,
            0,     0, static_cast<uint8_t>(lingo == 4 ? m_settings.extendedOptionsLast : 0)};
        Send(0, 0x4C, options, f.transaction);
        break;
    }
    case 0x0F:
        Send(0, 0x10, {p.empty() ? uint8_t(0) : p[0], m_settings.extendedMajor, m_settings.extendedMinor},
             f.transaction);
        break;
    case 0x24:
        Send(0, 0x25, {0, 0, 0, 0, 0, 0, 0, 0}, f.transaction);
        Ack(f, 0);
        break;
    case 0x13:
        Step(p.size() == 12 && p[3] == 1 ? "identify lingoes, cleared" : "identify lingoes");
        Ack(f, 0);
        // The cleared form, twelve bytes with a 1 in the fourth, is acknowledged but starts no
        // authentication.
        if (!(p.size() == 12 && p[3] == 1))
            StartAuthentication();
        break;
    case 0x39:
        OnTokens(f);
        break;
    case 0x3B:
        Step("IDPS end");
        Ack(f, 0);
        StartAuthentication();
        break;
    case 0x15:
        OnCertificatePage(f);
        break;
    case 0x18:
        OnSignature(f);
        break;
    default:
        break;
    }
}

void SimIpod::OnTokens(const IpodWireFrame& f) {
    const std::string fault = TokenFault(f.params);
    Step(fault.empty() ? "tokens accepted" : "tokens refused: " + fault);
    Send(0, 0x3A, {fault.empty() ? uint8_t(0) : uint8_t(4)}, f.transaction);
}

// The token list as the accessory must send it: a count, then that many tokens whose length bytes
// cover the list exactly, the first the identify token and the text tokens terminated.
std::string SimIpod::TokenFault(const std::vector<uint8_t>& p) const {
    if (p.empty())
        return "no count";
    // at stands on a token's length byte, which does not count itself. For 01 02 00 00 the token
    // starts at 1 with length 2, at moves on to 4, the end, and one token matches the count.
    size_t at = 1;
    int tokens = 0;
    while (at < p.size()) {
        const size_t length = p[at];
        // Below 2 there would be no room for the type and subtype read next.
        if (length < 2 || at + 1 + length > p.size())
            return "token " + std::to_string(tokens) + " runs past the end";
        const uint8_t type = p[at + 1], subtype = p[at + 2];
        if (tokens == 0 && (type != 0 || subtype != 0))
            return "the first token is not the identify token";
        // p[at + 3] is the byte after the subtype, and the values 4, 5 and 0x0C are exempt from
        // the check. p[at + length] is the token's last byte, which must be zero in the others.
        if (type == 0 && subtype == 2 && length >= 3 && p[at + 3] != 4 && p[at + 3] != 5 &&
            p[at + 3] != 0x0C && p[at + length] != 0)
            return "a text token is not terminated";
        at += 1 + length;
        ++tokens;
    }
    if (tokens != p[0])
        return "count " + std::to_string(p[0]) + " for " + std::to_string(tokens) + " tokens";
    return {};
}

void SimIpod::StartAuthentication() {
    // Both ways of identifying lead here, and the certificate is asked for once until Restart
    // clears the flag.
    if (m_authStarted)
        return;
    m_authStarted = true;
    m_certificate.clear();
    m_nextPage = 0;
    m_pagesInOrder = true;
    Step("certificate requested");
    Send(0, 0x14, {}, ++m_transaction);
}

void SimIpod::OnCertificatePage(const IpodWireFrame& f) {
    const auto& p = f.params;
    if (p.size() < 4)
        return;
    // A page out of order is noted but still appended and answered; the refusal comes only with
    // the signature.
    if (p[2] != m_nextPage)
        m_pagesInOrder = false;
    m_certificate.insert(m_certificate.end(), p.begin() + 4, p.end());
    ++m_nextPage;
    // p[2] is this page's index and p[3] the last one's: with two pages, 0 < 1 is acknowledged and
    // 1 < 1 falls through. The last page gets the challenge as its answer instead of an Ack.
    if (p[2] < p[3]) {
        Ack(f, 0);
        return;
    }
    Step("certificate of " + std::to_string(m_certificate.size()) + " bytes in " +
         std::to_string(m_nextPage) + " pages");
    m_challenge.resize(kChallengeSize);
    for (auto& b : m_challenge)
        b = static_cast<uint8_t>(m_random());
    // A copy, because the byte added to the request is not part of the challenge the signature is
    // checked against.
    std::vector<uint8_t> request = m_challenge;
    request.push_back(0x02);
    Send(0, 0x17, request, ++m_transaction);
}

void SimIpod::OnSignature(const IpodWireFrame& f) {
    // Read at every signature, so a changed CA file counts from the next attempt without a
    // restart.
    const auto ca = AuthCredentials::ReadFile(AuthCredentials::CaFile(m_credentials));
    std::string verdict;
    // The first check that fails names the verdict, and an empty verdict means success.
    if (!m_pagesInOrder)
        verdict = "pages out of order";
    else if (!AuthCredentials::CertificateTrusted(m_certificate, ca))
        verdict = "certificate not trusted";
    else if (f.params.empty())
        verdict = "empty signature";
    else if (!AuthCredentials::SignatureValid(m_certificate, m_challenge, f.params))
        verdict = "signature does not match the challenge";
    m_authenticated = verdict.empty();
    Step(m_authenticated ? "authentication accepted" : "authentication refused: " + verdict);
    Send(0, 0x19, {m_authenticated ? uint8_t(0) : kAuthRefused}, ++m_transaction);
    m_challenge.clear();
    // Follows the verdict, so the accessory hears that it was accepted before any digital audio
    // command. Without USB, authentication ends here.
    if (m_authenticated && m_usb)
        m_play.StartDigitalAudio();
}

} // namespace velmora::sim
