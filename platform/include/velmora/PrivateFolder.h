// The platform's own folder <root>/.velmora and what lies in it (the registry, the simulator's links and
// records, the OEM sector): for our user only, whoever creates it first.
#pragma once

#include <string>

namespace velmora {

class PrivateFolder {
public:
    static constexpr char kName[] = ".velmora";

    // Makes <root>/.velmora, and sub in it when given, folders of mode 0700: created when missing (the
    // root too), narrowed when they exist with wider modes. The folder's path, or empty on failure.
    static std::string Ensure(const std::string& root, const std::string& sub = {});
    // Narrows a file of the folder to 0600; true when it is so or does not exist.
    static bool Restrict(const std::string& file);
};

} // namespace velmora
