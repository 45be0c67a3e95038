/*
 * Builds both socket paths by joining strings under the same private folder; nothing is created or
 * checked on disk.
 */
#include "CarplayLinkPaths.h"

#include "velmora/PrivateFolder.h"

namespace velmora::sim {

std::string CarplayLinkPaths::PhoneSocket(const std::string& root) {
    return root + "/" + PrivateFolder::kName + "/carplay-phone.sock";
}

std::string CarplayLinkPaths::ServiceSocket(const std::string& root) {
    return root + "/" + PrivateFolder::kName + "/carplay-service.sock";
}

} // namespace velmora::sim
