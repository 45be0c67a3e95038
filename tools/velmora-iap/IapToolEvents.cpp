/*
 * Writes an event as its sub-code and value, where the sub-code decides whether the value is a
 * plain number or the address of a text, a pair or a record.
 */
#include "IapToolEvents.h"

#include <cstdint>

#include "projection/iap/IapBrowserListener.h"
#include "projection/iap/IapPlayerListener.h"

std::string IapToolEvents::Describe(WPARAM subCode, LPARAM value) {
    std::string line = std::to_string(subCode) + " ";
    switch (subCode) {
    case IapPlayerListener::kTrackAlbum:
    case IapPlayerListener::kTrackArtist:
    case IapPlayerListener::kTrackTitle:
        // A null text prints as empty.
        return line + (value ? reinterpret_cast<const char*>(value) : "");
    case IapBrowserListener::kRootItem:
    case IapBrowserListener::kMenuRow: {
        // The value must point to two 32-bit numbers that stay valid during this call.
        const auto* pair = reinterpret_cast<const uint32_t*>(value);
        return line + std::to_string(pair[0]) + " " + std::to_string(pair[1]);
    }
    case IapBrowserListener::kRecord: {
        const auto* record = reinterpret_cast<const IapBrowserRecord*>(value);
        return line + std::to_string(record->index) + " " + record->name;
    }
    default:
        return line + std::to_string(value);
    }
}
