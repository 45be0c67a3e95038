// The one object through which the iPod controller uses the stack: creates and connects the device,
// starts it, and forwards to the lingo objects, or to do-nothing ones while no iPod session exists.
#pragma once

#include "projection/iap/CIapDevice.h"
#include "projection/iap/IIapBrowser.h"
#include "projection/iap/IIapBrowserListener.h"
#include "projection/iap/IIapDataSessionListener.h"
#include "projection/iap/IIapGeneral.h"
#include "projection/iap/IIapPlayer.h"
#include "projection/iap/IIapPlayerListener.h"
#include "projection/iap/IIapRemoteControlListener.h"

class CIapClient {
public:
    CIapClient() = default;
    ~CIapClient();
    CIapClient(const CIapClient&) = delete;
    CIapClient& operator=(const CIapClient&) = delete;

    // Serial: "COM1:" at 19200 baud, 8N1; otherwise "LNG1:". The coprocessor on "I2C1:" 0x23/0x22.
    void Connect(bool serial, IIapConnectionListener* connection, IIapBrowserListener* browser = nullptr,
                 IIapPlayerListener* player = nullptr, IIapDataSessionListener* dataSession = nullptr,
                 IIapRemoteControlListener* remote = nullptr);
    // The device's Init with the stored listeners; keeps the lingo objects. 0 without a device or
    // when the open fails.
    BOOL Start();
    // Forgets the lingo objects: the forwarders reach the do-nothing ones until the next Start.
    void Detach();
    bool IsDisconnected() const;
    void StartIDPS();
    // Closes the link (the receive thread ends on its failed read).
    void Close();
    CIapDevice* Device() const { return m_device.Get(); }
    // The lingo objects the forwarders reach (Start passes the device's); null selects the do-nothing
    // one. Tests hand in recording fakes.
    void UseLingoObjects(IIapGeneral* general, IIapBrowser* browser, IIapPlayer* player);

    void BrowserStart();
    void BrowserSelect(DWORD index, DWORD second);
    void BrowserBack();
    void BrowserGoRoot();
    void BrowserGetRecords(DWORD first, DWORD count);
    BOOL BrowserIsLeaf();
    BOOL BrowserIsTrack();
    BYTE BrowserGetHierarchy();

    void PlayerStart();
    void PlaySelection(DWORD kind, DWORD record);
    void Play();
    void Pause();
    void NextTrack();
    void PreviousTrack();
    void StartFastForward();
    void StartRewind();
    void EndFastForwardRewind();
    DWORD GetPlayState();
    void GetCurrentTrackIndex();
    void SetShuffle(BYTE mode);
    void SetRepeat(BYTE mode);
    void RequestTitle(DWORD track);
    void RequestArtist(DWORD track);
    void RequestAlbum(DWORD track);
    // Asks for the artwork in format 0, and only once the player knows the formats.
    void RequestArtwork(DWORD track);
    void GetPlayStatus();
    void GetNumPlayingTracks();
    void RequestLyrics(DWORD track);

private:
    IIapGeneral& General();
    IIapBrowser& Browser();
    IIapPlayer& Player();

    IapRef<CIapDevice> m_device;
    IIapGeneral* m_general = nullptr;
    IIapPlayer* m_player = nullptr;
    IIapBrowser* m_browser = nullptr;
    IIapDataSessionListener* m_dataSession = nullptr;
    IIapRemoteControlListener* m_remote = nullptr;
    IIapPlayer m_noPlayer;
    IIapBrowser m_noBrowser;
    IIapGeneral m_noGeneral;
    IIapConnectionListener* m_connection = nullptr;
    IIapPlayerListener* m_playerListener = nullptr;
    IIapBrowserListener* m_browserListener = nullptr;
};
