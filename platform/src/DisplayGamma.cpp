/*
 * Keeps the last gamma table and a load count for the whole process behind one mutex. Load
 * replaces the table as a whole, and the readers return copies, so a caller can use the result
 * without the lock.
 */
#include "DisplayGamma.h"

#include <cstring>
#include <mutex>

namespace velmora {
namespace {

struct Ramp {
    std::mutex lock;
    std::vector<uint16_t> last;
    int loads = 0;
};

// Never deleted, so the ramp stays usable while other statics are destroyed at exit.
Ramp& TheRamp() {
    static auto* ramp = new Ramp;
    return *ramp;
}

} // namespace

bool DisplayGamma::Load(const void* data, int size) {
    if (!data || size != kBytes)
        return false;
    // Filled before the lock is taken, so the lock covers only the move and the count.
    std::vector<uint16_t> table(kEntries * kTables);
    std::memcpy(table.data(), data, kBytes);
    Ramp& ramp = TheRamp();
    std::lock_guard<std::mutex> g(ramp.lock);
    ramp.last = std::move(table);
    ++ramp.loads;
    return true;
}

int DisplayGamma::Loads() {
    Ramp& ramp = TheRamp();
    std::lock_guard<std::mutex> g(ramp.lock);
    return ramp.loads;
}

std::vector<uint16_t> DisplayGamma::Last() {
    Ramp& ramp = TheRamp();
    std::lock_guard<std::mutex> g(ramp.lock);
    return ramp.last;
}

// Returns an empty string on success and the usage text otherwise.
std::string DisplayGamma::Command(const std::vector<std::string>& words, std::vector<std::string>* lines) {
    if (words.size() != 2 || words[1] != "gamma")
        return "usage: display gamma";
    lines->push_back("loads " + std::to_string(Loads()));
    std::vector<uint16_t> table = Last();
    const char* names[kTables] = {"red", "green", "blue"};
    for (int t = 0; t < kTables && !table.empty(); ++t) {
        std::string line = names[t];
        // The tables lie one after another: green (t = 1) entry 5 is at 256 + 5 = 261.
        for (int i = 0; i < kEntries; ++i)
            line += " " + std::to_string(table[t * kEntries + i]);
        lines->push_back(line);
    }
    return "";
}

} // namespace velmora
