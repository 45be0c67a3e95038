// What a simulated driver (or the shell) shows to other processes of its data root: a named mapping
// with a state text, rewritten whole, and a log of lines that keeps the newest. The writer changes it
// under a sequence count (odd while it writes); readers copy it and check the count. Readers can also
// leave a request that the writer takes on its next look.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wintypes.h"

namespace velmora {

class SharedPublication {
public:
    static constexpr size_t kLineChars = 240; // a longer log line is cut

    // name: the mapping's name, in the data root's namespace.
    SharedPublication(std::u16string name, size_t stateChars, size_t logLines);
    ~SharedPublication();
    SharedPublication(const SharedPublication&) = delete;
    SharedPublication& operator=(const SharedPublication&) = delete;

    // By one thread at a time. The mapping follows the data root in force. A longer state is cut.
    void Publish(std::string_view state, const std::vector<std::string>& newLines = {});
    void ClearLog();
    // True when a reader has asked for something since the last call.
    bool TakeRequest();

    struct Contents {
        std::string state;
        std::vector<std::string> log; // oldest first
    };
    // Readers, of the root in force; what names the writer in the error ("LED driver"), which reads
    // "no WHAT: no shell running under ROOT" when nothing is published.
    static bool Read(const std::u16string& name, const std::string& what, Contents* contents,
                     std::string* error);
    static bool ClearLog(const std::u16string& name, const std::string& what, std::string* error);
    static bool Request(const std::u16string& name, const std::string& what, std::string* error);

    static std::vector<std::string> Lines(const std::string& text);
    static std::string Join(const std::vector<std::string>& lines);

private:
    struct Header;
    class View;
    bool Follow();

    std::u16string m_name;
    size_t m_stateChars;
    size_t m_logLines;
    std::string m_root;
    HANDLE m_mapping = nullptr;
    Header* m_header = nullptr;
    uint32_t m_requestsSeen = 0;
};

} // namespace velmora
