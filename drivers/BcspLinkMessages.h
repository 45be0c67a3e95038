// The four link-establishment messages, the payloads of channel 1.
#pragma once

#include <cstdint>

inline constexpr uint8_t kBcspSync[4] = {0xDA, 0xDC, 0xED, 0xED};
inline constexpr uint8_t kBcspSyncResp[4] = {0xAC, 0xAF, 0xEF, 0xEE};
inline constexpr uint8_t kBcspConf[4] = {0xAD, 0xEF, 0xAC, 0xED};
inline constexpr uint8_t kBcspConfResp[4] = {0xDE, 0xAD, 0xD0, 0xD0};
