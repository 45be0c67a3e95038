// The home screen's media tile (widget 60) as the player screens write it: the source it shows, its
// title and artist lines, its play and pause keys and its cover. Through the texture manager's owner,
// the GUI controller; nothing happens without one.
#pragma once

#include "windows.h"

class CTexManagerGL;

class CHomeMediaTile {
public:
    static constexpr int kWidget = 60;
    static constexpr int kPlay = 121;
    static constexpr int kArtist = 129;
    static constexpr int kTitle = 130;
    static constexpr int kCover = 138;
    static constexpr int kPause = 165;
    static constexpr int kSource = 207;

    static void Operate(CTexManagerGL* pTexManager, int idControl, int idOperation, void* pData);
    // The source is given by its value, not through a pointer as the tile's other values are.
    static void SetSource(CTexManagerGL* pTexManager, DWORD source);
    static DWORD Source(CTexManagerGL* pTexManager);
    static void SetText(CTexManagerGL* pTexManager, int idControl, const WCHAR* text);
    // A flag the tile reads through its pointer (shown, cover present).
    static void SetFlag(CTexManagerGL* pTexManager, int idControl, int idOperation, BOOL flag);
    // The play key shows while not playing, the pause key while playing.
    static void ShowPlaying(CTexManagerGL* pTexManager, BOOL bPlaying);
};
