/*
 * Keeps the phone's state and turns commands and library messages into replies. A session needs
 * both the plug and the library link, and whichever comes second starts it. Screen and audio
 * ownership live in two Resource records; SendModes copies them into m_modes, records and sends
 * the six numbers, then updates the client's picture. The coprocessor check runs beside this:
 * Authenticate sends a challenge and OnAuthResult judges the answer.
 */
#include "SimCarplayPhone.h"

#include <random>

#include "sim/ipod/AuthCredentials.h"

namespace velmora::sim {

namespace {

// When the records are full, new lines are discarded and the oldest stay until ClearRecords.
constexpr size_t kRecordLimit = 4000;
constexpr int32_t kPhone = 1;
constexpr int32_t kUnit = 2;
// A take whose first number is 100 lets the phone take the resource back at any time.
constexpr int32_t kAnytime = 100;

// With an empty verb the result starts with a space, as in " 2 1", so callers can append it
// directly to a label.
std::string Line(const CarplayLinkMessage& message) {
    std::string line = message.verb;
    for (const std::string& word : message.words)
        line += " " + word;
    return line;
}

} // namespace

SimCarplayPhone::SimCarplayPhone(Sender send, std::string credentials)
    : m_send(std::move(send)), m_credentials(std::move(credentials)) {}

void SimCarplayPhone::Record(const std::string& line) {
    if (m_records.size() < kRecordLimit)
        m_records.push_back(line);
}

void SimCarplayPhone::ToLibrary(const std::string& verb, std::vector<std::string> words) {
    // Messages are dropped, not queued, while there is no session to carry them; callers need no
    // check of their own.
    if (m_plugged && m_libraryLinked)
        m_send(Peer::Library, {verb, std::move(words)});
}

void SimCarplayPhone::Plug() {
    if (m_plugged)
        return;
    // Set before StartSession, which does nothing while unplugged. Without a library the session
    // waits for LibraryLinked.
    m_plugged = true;
    Record("phone: plugged");
    StartSession();
}

// The session as a phone starts it once it reaches the unit's library.
void SimCarplayPhone::StartSession() {
    if (!m_plugged || !m_libraryLinked)
        return;
    // Each session begins with both resources the unit's. These modes are not sent here; the
    // answer to "initial-modes" leads to SendModes.
    m_screen = {};
    m_audio = {};
    m_modes = {kUnit, kUnit, 0, 0, 0, 0};
    ToLibrary("connect", {"1"});
    ToLibrary("iap2", {"1"});
    ToLibrary("ask", {"initial-modes"});
    ToLibrary("ask", {"drive-side"});
    ToLibrary("ask", {"bt-ids"});
    Authenticate();
}

void SimCarplayPhone::Unplug() {
    if (!m_plugged)
        return;
    // The closing messages must go out before m_plugged is cleared, as ToLibrary drops them
    // afterwards.
    ToLibrary("vehicle-stop");
    ToLibrary("connect", {"0"});
    ToLibrary("streams", {"0", "0", "0"});
    ToLibrary("control", {"0"});
    ToLibrary("iap2", {"0"});
    m_plugged = false;
    m_modes = {kUnit, kUnit, 0, 0, 0, 0};
    m_screen = {};
    m_audio = {};
    Record("phone: unplugged");
    // With m_plugged now false this sends "window 0" to a linked client.
    ShowPicture();
}

void SimCarplayPhone::SetControl(bool on) {
    ToLibrary("control", {on ? "1" : "0"});
}

void SimCarplayPhone::SetStreams(int s1, int s2, int video) {
    ToLibrary("streams", {std::to_string(s1), std::to_string(s2), std::to_string(video)});
}

bool SimCarplayPhone::SetMode(const std::string& what, int value) {
    if (what == "nav" && (value == 0 || value == 1)) {
        m_modes[5] = value;
    } else if ((what == "screen" || what == "audio") && (value == kPhone || value == kUnit)) {
        // Ownership is changed in the record, and SendModes carries it to m_modes. If the unit has
        // borrowed the screen, value 1 goes to `before`: the modes still say 2, and a later return
        // makes the owner 1.
        Resource& r = what == "screen" ? m_screen : m_audio;
        // A borrowed resource stays the unit's; the phone gets it when the borrow ends.
        if (r.borrowed)
            r.before = value;
        else
            r.owner = value;
    } else {
        return false;
    }
    SendModes();
    return true;
}

void SimCarplayPhone::Siri(bool on) {
    // Speech entity and mode change together: in a fresh session, turning it on sends 2 2 0 1 1 0.
    m_modes[3] = on ? kPhone : 0;
    m_modes[4] = on ? 1 : 0;
    SendModes();
}

void SimCarplayPhone::Call(bool on) {
    m_modes[2] = on ? kPhone : 0;
    SendModes();
}

// True means only that the phone is plugged in; without a linked library ToLibrary still drops the
// message.
bool SimCarplayPhone::Tell(const CarplayLinkMessage& message) {
    if (!m_plugged)
        return false;
    ToLibrary(message.verb, message.words);
    return true;
}

bool SimCarplayPhone::Authenticate() {
    if (!m_plugged || !m_libraryLinked)
        return false;
    std::random_device random;
    m_challenge.resize(20);
    for (uint8_t& b : m_challenge)
        b = static_cast<uint8_t>(random());
    // OnAuthResult takes an answer only in this state, so it is set before the challenge leaves.
    m_auth = "asked";
    ToLibrary("auth", {CarplayLinkCodec::Hex(m_challenge)});
    return true;
}

void SimCarplayPhone::SendModes() {
    // m_modes[0] still holds the previous owner here, so this catches the moment the phone gains
    // the screen and lifts an earlier "show-window 0". Copying the owner first would hide the
    // change.
    if (m_screen.owner == kPhone && m_modes[0] != kPhone)
        m_windowAllowed = true;
    m_modes[0] = m_screen.owner;
    m_modes[1] = m_audio.owner;
    std::vector<std::string> words;
    for (int32_t w : m_modes)
        words.push_back(std::to_string(w));
    Record("phone: modes" + Line({"", words}));
    ToLibrary("modes", words);
    ShowPicture();
}

// The client shows the phone's picture while the phone holds the screen.
void SimCarplayPhone::ShowPicture() {
    // Reads m_modes, not m_screen, so a change of owner shows only once SendModes has copied it.
    const bool show = m_plugged && m_modes[0] == kPhone && m_windowAllowed;
    if (m_clientLinked)
        m_send(Peer::Client, {"window", {show ? "1" : "0"}});
}

void SimCarplayPhone::LibraryLinked(bool linked) {
    m_libraryLinked = linked;
    Record(linked ? "phone: library linked" : "phone: library gone");
    // The plug outlasts a lost library, so a new link to a plugged phone starts the session from
    // the beginning.
    if (linked)
        StartSession();
}

void SimCarplayPhone::ClientLinked(bool linked) {
    m_clientLinked = linked;
    Record(linked ? "phone: client linked" : "phone: client gone");
    if (linked)
        ShowPicture();
}

// The first word picks screen (1) or main audio (2), the second the act: 1 take, 3 borrow, 4
// return. With the phone as owner, a borrow saves 1 in `before` and sets the owner to 2; the
// return restores 1. A second borrow is ignored, as it would overwrite `before` with the unit. A
// take ends any borrow, so a return after it does nothing. Ignored requests send no modes.
void SimCarplayPhone::OnResource(const std::vector<int32_t>& w) {
    if (w[0] != 1 && w[0] != 2)
        return;
    Resource& r = w[0] == 1 ? m_screen : m_audio;
    if (w[1] == 1) { // the unit takes it
        r.owner = w[2] == kAnytime ? kPhone : kUnit;
        r.borrowed = false;
    } else if (w[1] == 3 && !r.borrowed) {
        r.before = r.owner;
        r.owner = kUnit;
        r.borrowed = true;
    } else if (w[1] == 4 && r.borrowed) {
        r.owner = r.before;
        r.borrowed = false;
    } else {
        return;
    }
    SendModes();
}

// The unit's answer sets where the session starts: a borrow keeps the resource the unit's until it is
// returned; a take the phone may end at any time gives it to the phone at once.
void SimCarplayPhone::OnInitialModes(const std::vector<int32_t>& w) {
    for (int i = 0; i < 2; ++i) {
        Resource& r = i == 0 ? m_screen : m_audio;
        // Each resource has four words, so the screen's kind and first number are words 0 and 1,
        // the audio's 4 and 5. For example, 1 and 100 make the phone the owner.
        const int32_t kind = w[i * 4], first = w[i * 4 + 1];
        r = {};
        // The reset left `before` at the unit, so a return gives the phone nothing unless SetMode
        // changed it meanwhile.
        if (kind == 3)
            r.borrowed = true;
        else if (kind == 1 && first == kAnytime)
            r.owner = kPhone;
    }
    SendModes();
}

void SimCarplayPhone::OnAuthResult(const std::vector<std::string>& words) {
    // Each challenge gets one verdict; an answer that was not asked for, or a second one, changes
    // nothing.
    if (m_auth != "asked")
        return;
    if (words.size() != 2 || words[0] == "failed") {
        m_auth = "failed";
        Record("phone: coprocessor failed" + Line({"", words}));
        return;
    }
    auto certificate = CarplayLinkCodec::Unhex(words[0]);
    auto signature = CarplayLinkCodec::Unhex(words[1]);
    const auto ca = AuthCredentials::ReadFile(AuthCredentials::CaFile(m_credentials));
    // Both values must have decoded before the later tests dereference them. The first test that
    // fails names the reason, so an untrusted certificate is reported without looking at the
    // signature.
    if (!certificate || !signature)
        m_auth = "refused: malformed";
    else if (!AuthCredentials::CertificateTrusted(*certificate, ca))
        m_auth = "refused: certificate not trusted";
    else if (!AuthCredentials::SignatureValid(*certificate, m_challenge, *signature))
        m_auth = "refused: signature invalid";
    else
        m_auth = "accepted";
    Record("phone: coprocessor " + m_auth);
}

void SimCarplayPhone::FromLibrary(const CarplayLinkMessage& message) {
    const std::string& v = message.verb;
    // The vehicle reports, one a second, are counted, not kept.
    if (v != "pascd")
        Record("library: " + Line(message));
    // Messages are recorded even while unplugged, but acted on, and vehicle reports counted, only
    // while plugged.
    if (!m_plugged)
        return;
    if (v == "resource") {
        if (auto w = CarplayLinkCodec::Ints(message.words, 6))
            OnResource(*w);
    } else if (v == "request-ui") {
        // Needed when the phone already holds the screen but its picture is hidden: SendModes
        // lifts that only on a change of owner. During a borrow the unit keeps the screen, so no
        // picture appears yet.
        m_windowAllowed = true;
        if (!m_screen.borrowed)
            m_screen.owner = kPhone;
        SendModes();
    } else if (v == "show-window") {
        m_windowAllowed = message.words.size() == 1 && message.words[0] != "0";
        ShowPicture();
    } else if (v == "siri") {
        // Other values are ignored and do not turn speech off.
        if (message.words.size() == 1 && (message.words[0] == "1" || message.words[0] == "2"))
            Siri(true);
    } else if (v == "initial-modes") {
        if (auto w = CarplayLinkCodec::Ints(message.words, 11))
            OnInitialModes(*w);
    } else if (v == "auth-result") {
        OnAuthResult(message.words);
    } else if (v == "pascd") {
        ++m_pascdReports;
    }
}

void SimCarplayPhone::FromClient(const CarplayLinkMessage& message) {
    Record("client: " + Line(message));
}

// One line for each part of the state. The vehicle report count runs on across sessions and
// unplugging.
std::vector<std::string> SimCarplayPhone::State() const {
    std::string modes = "modes";
    for (int32_t w : m_modes)
        modes += " " + std::to_string(w);
    return {std::string("plugged ") + (m_plugged ? "yes" : "no"),
            std::string("library ") + (m_libraryLinked ? "linked" : "not linked"),
            std::string("client ") + (m_clientLinked ? "linked" : "not linked"),
            modes,
            std::string("screen borrowed ") + (m_screen.borrowed ? "yes" : "no") + ", audio borrowed " +
                (m_audio.borrowed ? "yes" : "no"),
            "coprocessor " + m_auth,
            "vehicle reports " + std::to_string(m_pascdReports)};
}

} // namespace velmora::sim
