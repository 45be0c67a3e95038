// A temporary data root for tests of the unit's storage, removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "velmora/PlatformConfig.h"

class StorageTestRoot {
public:
    StorageTestRoot() {
        // mkdtemp writes the chosen name over the X's, so it needs a writable array, not a
        // literal.
        char tmpl[] = "/tmp/velmora-storage-XXXXXX";
        m_path = mkdtemp(tmpl);
        velmora::Config().root = m_path;
    }
    ~StorageTestRoot() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the directory while the other object still names it.
    StorageTestRoot(const StorageTestRoot&) = delete;
    StorageTestRoot& operator=(const StorageTestRoot&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Host(const std::string& relative) const { return m_path + "/" + relative; }

    void MakeDir(const std::string& relative) const { std::filesystem::create_directories(Host(relative)); }
    void Write(const std::string& relative, const std::string& contents) const {
        // An ofstream creates the file but not its directories. The temporary stream closes at the
        // end of its statement, so a Read straight after sees the contents.
        std::filesystem::create_directories(std::filesystem::path(Host(relative)).parent_path());
        std::ofstream(Host(relative), std::ios::binary) << contents;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        std::stringstream s;
        // A file that cannot be opened reads as an empty string.
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }

private:
    std::string m_path;
};
