// The iPod accessory as one object: opens the byte path ("LNG1:" or a serial port) and a new link and
// registry, gives the coprocessor its channel, and makes the lingo objects of the connection.
#pragma once

#include <atomic>
#include <string>

#include "projection/iap/CIapDataSession.h"
#include "projection/iap/CIapGeneral.h"
#include "projection/iap/CIapPlayer.h"
#include "projection/iap/CIapRemoteControl.h"
#include "projection/iap/CIapTransport.h"
#include "projection/iap/IIapDisconnect.h"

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
    // that thread may wait in one), opens, and starts the lingo objects; FALSE when the open fails.
    virtual BOOL Init(IIapConnectionListener* connection);
    virtual void Close();
    virtual bool IsDisconnected() const { return m_disconnected; }
    virtual CIapGeneral* GetGeneral() const { return m_general.Get(); }
    // The play side's objects and the listeners the next Init gives them.
    void SetPlayListeners(IIapPlayerListener* player, IIapDataSessionListener* dataSession,
                          IIapRemoteControlListener* remote);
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
    void MakeDataSession();
    void MakePlayObjects();
    void ReleasePlayObjects();

    IapRef<CIapGeneral> m_general;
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
