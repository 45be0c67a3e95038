/*
 * Shares a state text and a ring of log lines with other processes through a named file mapping.
 * The publisher writes in place and brackets each change with two steps of seq; readers copy
 * everything and retry if seq was odd or has moved. In the other direction, clients raise requests
 * or move logCleared, and the publisher polls with TakeRequest. Publisher calls go through Follow,
 * which maps again when the configured root changes.
 */
#include "velmora/SharedPublication.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sstream>

#include "velmora/PlatformConfig.h"
#include "windows.h"

namespace velmora {

namespace {

constexpr uint32_t kMagic = 0x50554231; // "PUB1"

} // namespace

// Lies at the start of the mapping, followed by stateChars bytes of state and then the line slots.
// The sizes are stored here so that a reader need not know them beforehand.
struct SharedPublication::Header {
    uint32_t magic;
    std::atomic<uint32_t> seq;
    uint32_t stateChars;
    uint32_t logLines;
    uint32_t stateSize;
    uint32_t logTotal;
    std::atomic<uint32_t> logCleared;
    std::atomic<uint32_t> requests;

    char* State() { return reinterpret_cast<char*>(this + 1); }
    char* Line(uint32_t n) { return State() + stateChars + static_cast<size_t>(n % logLines) * kLineChars; }
    static size_t Bytes(size_t stateChars, size_t logLines) {
        return sizeof(Header) + stateChars + logLines * kLineChars;
    }
};

// A reader's view of a publication, whole.
class SharedPublication::View {
public:
    bool Open(const std::u16string& name, const std::string& what, std::string* error) {
        // Full access, because the same view serves ClearLog and Request, which write to the
        // header.
        m_mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
        if (m_mapping)
            m_header = static_cast<Header*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        // A mapping without the magic is treated like a missing one. Whatever was opened by then
        // is released by the destructor.
        if (!m_header || m_header->magic != kMagic) {
            *error = "no " + what + ": no shell running under " + Config().root;
            return false;
        }
        return true;
    }
    ~View() {
        if (m_header)
            UnmapViewOfFile(m_header);
        if (m_mapping)
            CloseHandle(m_mapping);
    }
    bool Copy(Contents* contents) {
        Header* h = m_header;
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const uint32_t before = h->seq.load(std::memory_order_acquire);
            // Odd means that a write is under way. This also uses up an attempt, so a reader gives
            // up after 1000 instead of spinning for ever.
            if (before & 1)
                continue;
            Contents c;
            c.state.assign(h->State(), std::min(h->stateSize, h->stateChars));
            const uint32_t total = h->logTotal;
            const uint32_t kept = total > h->logLines ? total - h->logLines : 0u;
            for (uint32_t n = std::max(h->logCleared.load(), kept); n < total; ++n)
                c.log.emplace_back(h->Line(n), strnlen(h->Line(n), kLineChars));
            // Keeps the copying above from being ordered after the second look at seq. An
            // unchanged value means that no Publish overlapped the copy; otherwise the copy is
            // dropped.
            std::atomic_thread_fence(std::memory_order_acquire);
            if (h->seq.load(std::memory_order_acquire) == before) {
                *contents = std::move(c);
                return true;
            }
        }
        return false;
    }
    Header* Get() { return m_header; }

private:
    HANDLE m_mapping = nullptr;
    Header* m_header = nullptr;
};

// Maps nothing yet; the first call that needs the mapping does. At least one line is kept because
// Line divides by logLines.
SharedPublication::SharedPublication(std::u16string name, size_t stateChars, size_t logLines)
    : m_name(std::move(name)), m_stateChars(stateChars), m_logLines(std::max<size_t>(logLines, 1)) {}

SharedPublication::~SharedPublication() {
    if (m_header)
        UnmapViewOfFile(m_header);
    if (m_mapping)
        CloseHandle(m_mapping);
}

// Returns true with a mapping for the current root, making one if needed. After a failure m_header
// is null, so the next call tries again.
bool SharedPublication::Follow() {
    if (m_root == Config().root && m_header)
        return true;
    if (m_header)
        UnmapViewOfFile(m_header);
    if (m_mapping)
        CloseHandle(m_mapping);
    m_header = nullptr;
    m_root = Config().root;
    const size_t bytes = Header::Bytes(m_stateChars, m_logLines);
    m_mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(bytes),
                                  m_name.c_str());
    if (!m_mapping)
        return false;
    m_header = static_cast<Header*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, bytes));
    if (!m_header)
        return false;
    m_header->stateChars = static_cast<uint32_t>(m_stateChars);
    m_header->logLines = static_cast<uint32_t>(m_logLines);
    m_header->stateSize = 0;
    m_header->logTotal = 0;
    m_header->logCleared = 0;
    // Requests counted before this publisher attached are taken as seen, so they do not fire now.
    m_requestsSeen = m_header->requests;
    // Written after the sizes, since it is what readers check before using them.
    m_header->magic = kMagic;
    return true;
}

// Expects one publisher at a time: a second one would make seq even in the middle of a write.
// State beyond m_stateChars and line text beyond kLineChars is cut off.
void SharedPublication::Publish(std::string_view state, const std::vector<std::string>& newLines) {
    if (!Follow())
        return;
    Header* h = m_header;
    h->seq.fetch_add(1, std::memory_order_acq_rel);
    h->stateSize = static_cast<uint32_t>(std::min(state.size(), m_stateChars));
    std::memcpy(h->State(), state.data(), h->stateSize);
    for (const std::string& line : newLines) {
        char* out = h->Line(h->logTotal);
        // Zeroed first so that a shorter line does not show the tail of the one it replaces. A
        // line that fills its slot has no terminator, which is why Copy bounds the length with
        // strnlen.
        std::memset(out, 0, kLineChars);
        std::memcpy(out, line.data(), std::min(line.size(), kLineChars));
        ++h->logTotal;
    }
    h->seq.fetch_add(1, std::memory_order_acq_rel);
}

// Erases nothing: lines numbered below the mark are skipped by readers, and numbering goes on.
void SharedPublication::ClearLog() {
    if (Follow())
        m_header->logCleared = m_header->logTotal;
}

// Compares a counter, so requests that pile up between two calls count as one: going from 3 to 6
// gives a single true.
bool SharedPublication::TakeRequest() {
    if (!Follow())
        return false;
    uint32_t now = m_header->requests;
    if (now == m_requestsSeen)
        return false;
    m_requestsSeen = now;
    return true;
}

bool SharedPublication::Read(const std::u16string& name, const std::string& what, Contents* contents,
                             std::string* error) {
    View view;
    if (!view.Open(name, what, error))
        return false;
    if (!view.Copy(contents)) {
        *error = "the " + what + " is too busy to read";
        return false;
    }
    return true;
}

bool SharedPublication::ClearLog(const std::u16string& name, const std::string& what, std::string* error) {
    View view;
    if (!view.Open(name, what, error))
        return false;
    view.Get()->logCleared = view.Get()->logTotal;
    return true;
}

bool SharedPublication::Request(const std::u16string& name, const std::string& what, std::string* error) {
    View view;
    if (!view.Open(name, what, error))
        return false;
    ++view.Get()->requests;
    return true;
}

// A final newline adds no empty line, but empty lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b". This undoes Join as long as no line contains a newline itself.
std::vector<std::string> SharedPublication::Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string SharedPublication::Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace velmora
