// The seed files of the fuzz targets, one folder per target under the corpus folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

class SeedSet {
public:
    explicit SeedSet(std::filesystem::path top) : m_top(std::move(top)) {}

    // The seeds that follow are the target's; the files it had before are removed.
    void Target(const std::string& name);
    void Add(const std::string& name, const Bytes& bytes);
    void Add(const std::string& name, std::string_view bytes);
    int Written() const { return m_written; }

private:
    std::filesystem::path m_top;
    std::filesystem::path m_folder;
    int m_written = 0;
};
