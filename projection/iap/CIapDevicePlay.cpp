// The device's play side: the data session, the player with the USB audio bridge, the remote control.
#include "projection/iap/CIapDevice.h"
#include "projection/iap/CiPodAudioBridge.h"

// The pointers are stored bare and do not reach lingo objects that already exist: MakeDataSession
// and MakePlayObjects hand them over when they create new ones.
void CIapDevice::SetPlayListeners(IIapPlayerListener* player, IIapDataSessionListener* dataSession,
                                  IIapRemoteControlListener* remote) {
    m_playerListener = player;
    m_dataSessionListener = dataSession;
    m_remoteListener = remote;
}

void CIapDevice::MakeDataSession() {
    m_dataSession = new CIapDataSession;
    m_dataSession->SetListener(m_dataSessionListener);
}

void CIapDevice::MakePlayObjects() {
    IapRef<CiPodAudioBridge> bridge = CiPodAudioBridge::Get();
    // The bridge is started only in kLng mode, before the player that takes it is built; in serial
    // mode the player gets the bridge without this start.
    if (m_mode == kLng)
        bridge->Start(44100);
    m_player = new CIapPlayer(bridge.Get());
    m_player->SetListener(m_playerListener);
    m_remote = new CIapRemoteControl;
    m_remote->SetListener(m_remoteListener);
}

void CIapDevice::ReleasePlayObjects() {
    m_player.Reset();
    m_dataSession.Reset();
    m_remote.Reset();
}
