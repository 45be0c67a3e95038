// The iPod accessory as one object: opens the byte path ("LNG1:" or a serial port) and a new link and
// registry, gives the coprocessor its channel, and makes the lingo objects of the connection.
#pragma once

#include <atomic>
#include <string>

#include "projection/iap/CIapBrowser.h"
#include "projection/iap/CIapDataSession.h"
#include "projection/iap/CIapGeneral.h"
#include "projection/iap/CIapPlayer.h"
#include "projection/iap/CIapRemoteControl.h"
#include "projection/iap/CIapTransport.h"
#include "projection/iap/IIapDataSessionListener.h"
#include "projection/iap/IIapDisconnect.h"
#include "projection/iap/IIapPlayerListener.h"
#include "projection/iap/IIapRemoteControlListener.h"

class CIapDevice : public CIapRefCounted, public IIapDisconnect {
public:
    enum Mode : DWORD { kSerial = 0, kLng = 1 };

    static CIapDevice* Create();
    ~CIapDevice() override;

    virtual void SetAuthChipBus(const std::u16string& device, WORD readAddress, WORD writeAddress,
                                DWORD speed);
    virtual void SetLngTransport(const std::u16string& device);
    virtual void SetSerialTransport(const std::u16string& port, DWORD baud, DWORD dataBits, DWORD stopBits,
                                    DWORD parity);
    // Waits for the previous receive thread to end (serving messages sent to this thread meanwhile, as
    // that thread may wait in one), opens, and starts the lingo objects with their listeners; FALSE when
    // the open fails.
    virtual BOOL Init(IIapConnectionListener* connection, IIapBrowserListener* browser = nullptr,
                      IIapPlayerListener* player = nullptr, IIapDataSessionListener* dataSession = nullptr,
                      IIapRemoteControlListener* remote = nullptr);
    virtual void Close();
    virtual bool IsDisconnected() const { return m_disconnected; }
    virtual CIapGeneral* GetGeneral() const { return m_general.Get(); }
    virtual CIapBrowser* GetBrowser() const { return m_browser.Get(); }
    virtual CIapPlayer* GetPlayer() const { return m_player.Get(); }
    virtual CIapDataSession* GetDataSession() const { return m_dataSession.Get(); }
    virtual CIapRemoteControl* GetRemoteControl() const { return m_remote.Get(); }

    void OnDisconnect() override;

private:
    CIapDevice() = default;
    bool Open();
    IapRef<CIapTransport> OpenTransport();
    // The data session goes before every other lingo object; the player (after the bridge starts over
    // USB) and the remote control after them.
    // The play side's listeners, which the next Init gives its objects.
    void SetPlayListeners(IIapPlayerListener* player, IIapDataSessionListener* dataSession,
                          IIapRemoteControlListener* remote);
    void MakeDataSession();
    void MakePlayObjects();
    void ReleasePlayObjects();

    // Each lingo object clears the current registry when it goes, so the old ones go before the new
    // ones register.
    void ForgetLingoObjects();

    IapRef<CIapGeneral> m_general;
    IapRef<CIapBrowser> m_browser;
    IapRef<CIapDataSession> m_dataSession;
    IapRef<CIapPlayer> m_player;
    IapRef<CIapRemoteControl> m_remote;
    IIapPlayerListener* m_playerListener = nullptr;
    IIapDataSessionListener* m_dataSessionListener = nullptr;
    IIapRemoteControlListener* m_remoteListener = nullptr;
    std::u16string m_busDevice = u"I2C1:";
    WORD m_busRead = 0x23, m_busWrite = 0x22;
    DWORD m_busSpeed = 100000;
    DWORD m_mode = kLng;
    std::u16string m_portName = u"LNG1:";
    DWORD m_baud = 19200, m_dataBits = 8, m_stopBits = 0, m_parity = 0;
    std::atomic<bool> m_disconnected{true};
};
