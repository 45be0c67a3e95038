/*
 * Maps case-folded names to atoms numbered upwards from First. Add and Find fold the name the same
 * way and share one map under one lock, so spellings that differ only in case get the same atom.
 * Atoms are not removed or reused.
 */
#include "AtomTable.h"

#include <map>
#include <mutex>

#include "velmora/CaseFold.h"
#include "winstring.h"

namespace velmora {
namespace {

struct Atoms {
    std::mutex lock;
    std::map<std::u16string, ATOM> byName;
    // Wider than ATOM, so that it can pass 0xFFFF and show the table is full instead of wrapping
    // to 0.
    unsigned next = AtomTable::First;
};

// Leaked, so that static initialisers and exit-time code can still register messages.
Atoms& State() {
    static Atoms* atoms = new Atoms;
    return *atoms;
}

std::u16string Key(const WCHAR* name) {
    return CaseFold::Fold(name);
}

} // namespace

ATOM AtomTable::Add(const WCHAR* name) {
    if (!name || !*name)
        return 0;
    Atoms& atoms = State();
    std::lock_guard<std::mutex> g(atoms.lock);
    auto [it, added] = atoms.byName.try_emplace(Key(name), 0);
    if (added) {
        if (atoms.next > Last) {
            // The placeholder entry must go, or the name would stay in the map with atom 0.
            atoms.byName.erase(it);
            return 0;
        }
        it->second = static_cast<ATOM>(atoms.next++);
    }
    return it->second;
}

ATOM AtomTable::Find(const WCHAR* name) {
    if (!name || !*name)
        return 0;
    Atoms& atoms = State();
    std::lock_guard<std::mutex> g(atoms.lock);
    auto it = atoms.byName.find(Key(name));
    return it == atoms.byName.end() ? 0 : it->second;
}

} // namespace velmora
