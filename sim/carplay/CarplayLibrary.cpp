// The CarPlay library stand-in: no phone behind it, every call recorded as one line of
// ROOT/.velmora/carplay-calls.log ("CarplayAPIChangeAppState 0 0 1 Native map open"), in order.
#include <fstream>
#include <mutex>
#include <string>

#include "carplayapi.h"
#include "velmora/PrivateFolder.h"
#include "velmora/UnitPath.h"

namespace {

std::mutex g_recordLock;

void Record(const std::string& line) {
    std::string root = velmora::UnitPath::RootFolder();
    std::string folder = root.empty() ? root : velmora::PrivateFolder::Ensure(root);
    if (folder.empty())
        return;
    std::lock_guard<std::mutex> g(g_recordLock);
    std::string file = folder + "/carplay-calls.log";
    std::ofstream(file, std::ios::app) << line << "\n";
    velmora::PrivateFolder::Restrict(file);
}

} // namespace

extern "C" int CarplayAPIChangeAppState(int nFirst, int nSecond, int nThird, const char* pszReason) {
    Record("CarplayAPIChangeAppState " + std::to_string(nFirst) + " " + std::to_string(nSecond) + " " +
           std::to_string(nThird) + " " + (pszReason ? pszReason : ""));
    return 0;
}
