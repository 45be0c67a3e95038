/*
 * Builds the commands and fixes the order of their parameters, but sends nothing; the caller
 * passes the returned reference on to the link. The small helpers cover the common Extended
 * Interface shapes: no parameter, one 32-bit value, or a mode byte. Display Remote and Digital
 * Audio commands are created directly because their lingo differs. Parameters go out in the order
 * of the Append calls, so reordering these calls changes the message.
 */
#include "projection/iap/CIapPlayerCommands.h"

namespace {

// The new object goes straight into a counted reference, so callers never have to delete it.
IapRef<CIapCommand> Extended(WORD command, const char* name) {
    return IapRef<CIapCommand>(new CIapCommand(kIapLingoExtended, command, name));
}

// Appends a single 32-bit parameter. It is usually a track index, but SetNotificationMask uses it
// for its mask as well.
IapRef<CIapCommand> WithTrack(WORD command, const char* name, DWORD track) {
    IapRef<CIapCommand> c = Extended(command, name);
    c->AppendDword(track);
    return c;
}

// A shuffle or repeat mode, to be kept (0x01) after the accessory goes.
IapRef<CIapCommand> SetMode(WORD command, const char* name, BYTE mode) {
    IapRef<CIapCommand> c = Extended(command, name);
    c->AppendByte(mode);
    // Shuffle and repeat share this layout: setting mode 2 appends the bytes 2 and 1.
    c->AppendByte(0x01);
    return c;
}

} // namespace

IapRef<CIapCommand> CIapPlayerCommands::PlayControl(BYTE code) {
    IapRef<CIapCommand> c = Extended(0x0029, "ExtendedPlayControl-0x0029");
    c->AppendByte(code);
    // Only these two codes carry a version limit. CIapPlayer::PlayOrPause checks it with
    // IsSupported and falls back to code 1, which has none.
    if (code == 10 || code == 11)
        c->SetMinVersion(1, 19);
    return c;
}

IapRef<CIapCommand> CIapPlayerCommands::GetPlayStatus() {
    return Extended(0x001C, "ExtendedGetPlayStatus-0x001C");
}

IapRef<CIapCommand> CIapPlayerCommands::GetCurrentTrackIndex() {
    return Extended(0x001E, "ExtendedGetCurrentPlayingTrackIndex-0x001E");
}

IapRef<CIapCommand> CIapPlayerCommands::GetNumPlayingTracks() {
    return Extended(0x0035, "ExtendedGetNumPlayingTracks-0x0035");
}

IapRef<CIapCommand> CIapPlayerCommands::SetCurrentPlayingTrack(DWORD track) {
    return WithTrack(0x0037, "SetCurrentPlayingTrack-0x0037", track);
}

// The four-byte form of command 0x0026, tried first. SetNotificationOn sends the same command id
// with one byte instead.
IapRef<CIapCommand> CIapPlayerCommands::SetNotificationMask(DWORD mask) {
    return WithTrack(0x0026, "ExtendedSetPlayStatusChangeNotification-0x0026", mask);
}

// The fallback that CIapPlayer::OnNotificationAck sends after the mask form was answered with
// status 4. A single byte can't choose notification types, so it only switches them on.
IapRef<CIapCommand> CIapPlayerCommands::SetNotificationOn() {
    IapRef<CIapCommand> c = Extended(0x0026, "ExtendedSetPlayStatusChangeNotification-0x0026");
    c->AppendByte(1);
    return c;
}

IapRef<CIapCommand> CIapPlayerCommands::GetTrackTitle(DWORD track) {
    return WithTrack(0x0020, "ExtendedGetIndexedPlayingTrackTitle-0x0020", track);
}

IapRef<CIapCommand> CIapPlayerCommands::GetTrackArtist(DWORD track) {
    return WithTrack(0x0022, "ExtendedGetIndexedPlayingTrackArtistName-0x0022", track);
}

IapRef<CIapCommand> CIapPlayerCommands::GetTrackAlbum(DWORD track) {
    return WithTrack(0x0024, "ExtendedGetIndexedPlayingTrackAlbumName-0x0024", track);
}

// The answer returns under command 0x000D with the type as its first parameter, which is how
// OnTrackInfo tells capabilities from lyrics. The parameters take 7 bytes: type 1, track 4,
// section 2.
IapRef<CIapCommand> CIapPlayerCommands::GetTrackInfo(BYTE type, DWORD track) {
    IapRef<CIapCommand> c = Extended(0x000C, "ExtendedGetIndexedPlayingTrackInfo-0x000C");
    c->AppendByte(type);
    c->AppendDword(track);
    c->AppendWord(0);
    return c;
}

IapRef<CIapCommand> CIapPlayerCommands::GetArtworkFormats() {
    return Extended(0x000E, "ExtendedGetTrackArtworkFormats-0x000E");
}

// The parameters take 10 bytes: track 4, format id 2 and a closing 32-bit zero. The format id is
// one of those the iPod listed in its answer to GetArtworkFormats.
IapRef<CIapCommand> CIapPlayerCommands::GetArtworkData(DWORD track, WORD formatId) {
    IapRef<CIapCommand> c = WithTrack(0x0010, "ExtendedGetTrackArtworkData-0x0010", track);
    c->AppendWord(formatId);
    c->AppendDword(0);
    return c;
}

// The category byte must come before the record number. Audiobook record 3, for example, is
// category 7 followed by the 32-bit value 3.
IapRef<CIapCommand> CIapPlayerCommands::SelectRecord(BYTE category, DWORD record) {
    IapRef<CIapCommand> c = Extended(0x0017, "ExtendedSelectDBRecord-0x0017");
    c->AppendByte(category);
    c->AppendDword(record);
    return c;
}

IapRef<CIapCommand> CIapPlayerCommands::GetShuffle() {
    return Extended(0x002C, "ExtendedGetShuffle-0x002C");
}

IapRef<CIapCommand> CIapPlayerCommands::SetShuffle(BYTE mode) {
    return SetMode(0x002E, "ExtendedSetShuffle-0x002E", mode);
}

IapRef<CIapCommand> CIapPlayerCommands::GetRepeat() {
    return Extended(0x002F, "ExtendedGetRepeat-0x002F");
}

IapRef<CIapCommand> CIapPlayerCommands::SetRepeat(BYTE mode) {
    return SetMode(0x0031, "ExtendedSetRepeat-0x0031", mode);
}

IapRef<CIapCommand> CIapPlayerCommands::SetDisplayPosition(DWORD milliseconds) {
    IapRef<CIapCommand> c(new CIapCommand(kIapLingoDisplayRemote, 0x0E, "DisplaySetiPodStateInfo-0xE"));
    // This zero byte comes before the position and is part of the layout, so the milliseconds
    // start at the second parameter byte.
    c->AppendByte(0x00);
    c->AppendDword(milliseconds);
    return c;
}

// Each bit stands for the event of the same number: the player's mask 0x180 has bits 7 and 8 set,
// and OnRemoteEvent handles events 7 and 8.
IapRef<CIapCommand> CIapPlayerCommands::SetRemoteEventMask(DWORD mask) {
    IapRef<CIapCommand> c(
        new CIapCommand(kIapLingoDisplayRemote, 0x08, "DisplaySetRemoteEventNotification-0x08"));
    c->AppendDword(mask);
    return c;
}

IapRef<CIapCommand> CIapPlayerCommands::SampleRateCaps(WORD transaction) {
    IapRef<CIapCommand> c(
        new CIapCommand(kIapLingoDigitalAudio, 0x03, "DigitalAudioRetAccessorySampleRateCaps-0x03"));
    // Three 32-bit rates make 12 bytes of parameters, with no count in front of them.
    for (DWORD rate : {32000u, 44100u, 48000u})
        c->AppendDword(rate);
    // The answer carries the id of the request it belongs to, so the caller has to take it from
    // the received packet.
    c->SetTransactionId(transaction);
    return c;
}

IapRef<CIapCommand> CIapPlayerCommands::DigitalAudioAck(BYTE acknowledged, WORD transaction) {
    IapRef<CIapCommand> c(new CIapCommand(kIapLingoDigitalAudio, 0x00, "DigitalAudioAccessoryAck-0x00"));
    // The status byte 0 comes first, then the id of the command being acknowledged. For the audio
    // attributes that id is 0x04.
    c->AppendByte(0x00);
    c->AppendByte(acknowledged);
    c->SetTransactionId(transaction);
    return c;
}
