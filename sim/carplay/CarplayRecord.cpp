/*
 * Appends call lines to the log in the root's private folder and turns call arguments into text
 * for them. Exports build a line with the text helpers or go through Simple, and both ways end in
 * Record, which drops the line when there is no folder.
 */
#include "CarplayRecord.h"

#include <fstream>
#include <mutex>

#include "velmora/PrivateFolder.h"
#include "velmora/UnitPath.h"

namespace velmora::sim::carplay {

namespace {
std::mutex g_recordLock;
}

std::string Folder() {
    std::string root = velmora::UnitPath::RootFolder();
    return root.empty() ? root : velmora::PrivateFolder::Ensure(root);
}

void Record(const std::string& line) {
    std::string folder = Folder();
    if (folder.empty())
        return;
    // Held over both the append and the restriction, so threads of this process take turns.
    std::lock_guard<std::mutex> g(g_recordLock);
    std::string file = folder + "/carplay-calls.log";
    // The temporary stream closes at the end of this statement, before Restrict runs.
    std::ofstream(file, std::ios::app) << line << "\n";
    velmora::PrivateFolder::Restrict(file);
}

std::string Text(const char* text) {
    return text ? text : "";
}

std::string Wide(const WCHAR* text) {
    std::string out;
    for (int i = 0; text && text[i]; ++i)
        out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return out;
}

std::string Words(std::initializer_list<long long> words) {
    std::string out;
    for (long long w : words)
        out += " " + std::to_string(w);
    return out;
}

int Simple(const char* name, std::initializer_list<long long> words, int result) {
    Record(name + Words(words));
    return result;
}

} // namespace velmora::sim::carplay
