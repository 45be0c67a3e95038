/*
 * Recognises a received body by its lingo and command and wraps it in a message. Create reads the
 * command id at the width its lingo uses, looks the pair up in a constant table and copies ids,
 * name and, for most kinds, the body from there. It keeps no state and does not return null:
 * whatever it cannot match becomes a default-constructed message.
 */
#include "projection/iap/CIapMessageFactory.h"

#include <algorithm>
#include <iterator>

namespace {

struct Kind {
    BYTE lingo;
    // The id on the wire, used for the lookup; command is the id the message then carries. They
    // differ in one row: lingo 3 command 0x00 is passed on as 0x09, so both share one identity.
    WORD received;
    WORD command;
    const char* name;
    // When true the message gets an empty payload, even if the frame carried parameters.
    bool noBody;
};

// The first row matching lingo and received id wins, so each such pair should appear once. A
// command without a row ends up as the unknown message.
constexpr Kind kKinds[] = {
    {0, 0x02, 0x02, "GeneralACK-0x02", false},
    {0, 0x10, 0x10, "GeneralReturnLingoProtocalVersion-0x10", false},
    {0, 0x12, 0x12, "GeneralReturnTransportMaxPayloadSize-0x12", false},
    {0, 0x14, 0x14, "GeneralGetAccessoryAuthenticationInfo-0x14", true},
    {0, 0x17, 0x17, "GeneralGetAccessoryAuthenticationSignature-0x17", false},
    {0, 0x19, 0x19, "GeneralAckAccessoryAuthenticationSignature-0x19", false},
    {0, 0x25, 0x25, "RetiPodOptions-0x25", false},
    {0, 0x27, 0x27, "GeneralGetAccessoryInfo-0x27", false},
    {0, 0x2A, 0x2A, "RetiPodPreferences-0x2A", false},
    {0, 0x3A, 0x3A, "GeneralAckFIDTokenValues-0x3A", true},
    {0, 0x3F, 0x3F, "GeneralOpenDataSessionForProtocol-0x3F", false},
    {0, 0x40, 0x40, "GeneralCloseDataSession-0x40", false},
    {0, 0x43, 0x43, "GeneraliPodDataTransfer-0x43", false},
    {0, 0x4A, 0x4A, "GeneraliPodNotification-0x4A", false},
    {0, 0x4C, 0x4C, "GeneralRetiPodOptionsForLingo-0x4C", false},
    {0, 0x51, 0x51, "GeneralRetSupportedEventNotification-0x51", false},
    {2, 0x01, 0x01, "SimpleIPodACK-0x01", false},
    {2, 0x11, 0x11, "SimpleAccessoryHIDReport-0x11", false},
    {2, 0x15, 0x15, "RetVoiceOverParameter-0x15", false},
    {2, 0x18, 0x18, "RetCurrentVoiceOverItemProperty-0x18", false},
    {2, 0x1A, 0x1A, "VoiceOverParameterChanged-0x1A", false},
    {3, 0x00, 0x09, "RemoteEventNotification-0x09", false},
    {3, 0x09, 0x09, "RemoteEventNotification-0x09", false},
    {3, 0x0B, 0x0B, "RetRemoteEventStatus-0x0B", false},
    {4, 0x0001, 0x0001, "ExtendediPodAck-0x0001", false},
    {4, 0x000D, 0x000D, "ExtendedReturnIndexedPlayingTrackInfo-0x000D", false},
    {4, 0x000F, 0x000F, "ExtendedRetTrackArtworkFormats-0x000F", false},
    {4, 0x0011, 0x0011, "ExtendedRetTrackArtworkData-0x0011", false},
    {4, 0x0019, 0x0019, "ExtendedReturnNumberCategorizedDBRecords-0x0019", false},
    {4, 0x001B, 0x001B, "ExtendedReturnCategorizedDatabaseRecord-0x001B", false},
    {4, 0x001D, 0x001D, "ExtendedReturnPlayStatus-0x001D", false},
    {4, 0x001F, 0x001F, "ExtendedReturnCurrentPlayingTrackIndex-0x001F", false},
    {4, 0x0021, 0x0021, "ExtendedReturnIndexedPlayingTrackTitle-0x0021", false},
    {4, 0x0023, 0x0023, "ExtendedReturnIndexedPlayingTrackArtistName-0x0023", false},
    {4, 0x0025, 0x0025, "ExtendedReturnIndexedPlayingTrackAlbumName-0x0025", false},
    {4, 0x0027, 0x0027, "ExtendedPlayStatusChangeNotification-0x0027", false},
    {4, 0x002B, 0x002B, "ExtendedRetTrackArtworkTimes-0x002B", false},
    {4, 0x002D, 0x002D, "ExtendedReturnShuffle-0x002D", false},
    {4, 0x0030, 0x0030, "ExtendedReturnRepeat-0x0030", false},
    {4, 0x0036, 0x0036, "ReturnNumPlayingTracks-0x0036", false},
    {10, 0x02, 0x02, "DigitalAudioGetAccessorySampleRateCaps-0x02", true},
    {10, 0x04, 0x04, "DigitalAudioTrackNewAudioAttributes-0x04", false},
};

} // namespace

IapRef<CIapMessage> CIapMessageFactory::Create(const std::vector<BYTE>& body) {
    // A body too short for its command id is as unknown as a command nobody knows.
    const bool extended = !body.empty() && body[0] == kIapLingoExtended;
    // Two bytes hold the lingo and an 8-bit command; the Extended lingo needs a third for its
    // 16-bit command. The check also protects the indexing below, including for an empty body.
    if (body.size() < (extended ? 3u : 2u))
        return IapRef<CIapMessage>(new CIapMessage);
    // The high byte comes first: 04 00 27 is Extended command 0x0027, while 00 14 is General
    // command 0x14.
    const WORD command = extended ? static_cast<WORD>(body[1] << 8 | body[2]) : body[1];
    const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const Kind& k) {
        return k.lingo == body[0] && k.received == command;
    });
    if (kind == std::end(kKinds))
        return IapRef<CIapMessage>(new CIapMessage);
    // The body is kept whole, with lingo and command bytes in front, so parameters start at index
    // 2, or at index 3 for Extended.
    return IapRef<CIapMessage>(
        new CIapMessage(kind->lingo, kind->command, kind->name, kind->noBody ? std::vector<BYTE>() : body));
}
