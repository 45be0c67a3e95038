// The command records the player sends: Extended Interface play control, track information, artwork,
// shuffle and repeat, the Display Remote state and event mask, and the Digital Audio answers (which
// carry the request's transaction id).
#pragma once

#include "projection/iap/CIapCommand.h"

class CIapPlayerCommands {
public:
    // 1 toggle, 2 stop, 3 next, 4 previous, 5 fast-forward, 6 rewind, 7 end seek, 10 play, 11 pause;
    // play and pause need version 1.19.
    static IapRef<CIapCommand> PlayControl(BYTE code);
    static IapRef<CIapCommand> GetPlayStatus();
    static IapRef<CIapCommand> GetCurrentTrackIndex();
    static IapRef<CIapCommand> GetNumPlayingTracks();
    static IapRef<CIapCommand> SetCurrentPlayingTrack(DWORD track);
    static IapRef<CIapCommand> SetNotificationMask(DWORD mask);
    static IapRef<CIapCommand> SetNotificationOn();
    static IapRef<CIapCommand> GetTrackTitle(DWORD track);
    static IapRef<CIapCommand> GetTrackArtist(DWORD track);
    static IapRef<CIapCommand> GetTrackAlbum(DWORD track);
    // Type 0 capabilities, 4 lyrics; section 0.
    static IapRef<CIapCommand> GetTrackInfo(BYTE type, DWORD track);
    static IapRef<CIapCommand> GetArtworkFormats();
    static IapRef<CIapCommand> GetArtworkData(DWORD track, WORD formatId);
    // Category 5 tracks, 7 audiobooks.
    static IapRef<CIapCommand> SelectRecord(BYTE category, DWORD record);
    static IapRef<CIapCommand> GetShuffle();
    static IapRef<CIapCommand> SetShuffle(BYTE mode);
    static IapRef<CIapCommand> GetRepeat();
    static IapRef<CIapCommand> SetRepeat(BYTE mode);
    static IapRef<CIapCommand> SetDisplayPosition(DWORD milliseconds);
    static IapRef<CIapCommand> SetRemoteEventMask(DWORD mask);
    // 32000, 44100 and 48000 Hz.
    static IapRef<CIapCommand> SampleRateCaps(WORD transaction);
    static IapRef<CIapCommand> DigitalAudioAck(BYTE acknowledged, WORD transaction);
};
