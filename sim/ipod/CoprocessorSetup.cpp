/*
 * Carries a set of coprocessor faults through a small text file under a root folder. Put formats
 * the set and swaps the file in, Read loads the text and parses it, and both find the file through
 * Path. Format and Parse have to agree on the key words, since what one writes the other reads
 * back.
 */
#include "sim/ipod/CoprocessorSetup.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "velmora/PrivateFolder.h"

namespace velmora::sim {

// Faults are stored as their pairs are met, so a failure leaves the earlier ones in the caller's
// struct. Read shields its own caller by parsing into a local.
bool CoprocessorSetup::Parse(const std::string& text, CoprocessorFaults* faults, std::string* error) {
    std::istringstream in(text);
    std::string key;
    long value = 0;
    while (in >> key) {
        if (!(in >> value) || value < 0 || value > 1000000) {
            *error = "no number after " + key;
            return false;
        }
        if (key == "zero")
            faults->zeroLengthReads = static_cast<int>(value);
        else if (key == "fail")
            faults->failTransactions = static_cast<int>(value);
        else if (key == "never-ready")
            faults->neverReady = value != 0;
        else if (key == "other-bytes")
            faults->signOtherBytes = value != 0;
        else if (key == "foreign")
            faults->foreign = value != 0;
        else {
            *error = "no coprocessor fault " + key;
            return false;
        }
    }
    return true;
}

std::string CoprocessorSetup::Format(const CoprocessorFaults& f) {
    std::ostringstream out;
    out << "zero " << f.zeroLengthReads << "\nfail " << f.failTransactions << "\nnever-ready " << f.neverReady
        << "\nother-bytes " << f.signOtherBytes << "\nforeign " << f.foreign << "\n";
    return out.str();
}

std::string CoprocessorSetup::Path(const std::string& root) {
    return root + "/" + PrivateFolder::kName + "/cpchip-setup";
}

bool CoprocessorSetup::Put(const std::string& root, const CoprocessorFaults& faults, std::string* error) {
    if (PrivateFolder::Ensure(root).empty()) {
        *error = "cannot make the platform's folder under " + root;
        return false;
    }
    const std::string path = Path(root), part = path + ".new";
    {
        // The text goes to a side file in the same folder, and the block closes that stream before
        // the rename, which then puts the new file in place of the old one in a single step.
        std::ofstream out(part, std::ios::trunc);
        out << Format(faults);
        if (!out) {
            *error = "cannot write " + part;
            return false;
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

std::string CoprocessorSetup::Text(const std::string& root) {
    std::ifstream in(Path(root));
    std::stringstream text;
    if (in)
        text << in.rdbuf();
    return text.str();
}

bool CoprocessorSetup::Read(const std::string& root, CoprocessorFaults* faults) {
    const std::string text = Text(root);
    std::string ignored;
    CoprocessorFaults read;
    // A missing file gives empty text, so it ends here just as a bad one does.
    if (text.empty() || !Parse(text, &read, &ignored))
        return false;
    *faults = read;
    return true;
}

} // namespace velmora::sim
