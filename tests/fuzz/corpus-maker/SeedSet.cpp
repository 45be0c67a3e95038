/*
 * Writes seed files into one folder per target: Target chooses and empties the folder, and Add
 * puts files there, so Target has to come first.
 */
#include "SeedSet.h"

#include <fstream>
#include <stdexcept>

void SeedSet::Target(const std::string& name) {
    m_folder = m_top / name;
    std::filesystem::create_directories(m_folder);
    // Only regular files go; subfolders and what they hold stay.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        if (entry.is_regular_file())
            std::filesystem::remove(entry.path());
}

void SeedSet::Add(const std::string& name, const Bytes& bytes) {
    Add(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void SeedSet::Add(const std::string& name, std::string_view bytes) {
    std::ofstream out(m_folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends here, since writing to an unopened stream fails.
    if (!out)
        throw std::runtime_error("cannot write " + (m_folder / name).string());
    ++m_written;
}
