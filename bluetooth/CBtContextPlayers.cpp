// The context's players and the operations that reach them.
#include "bluetooth/AudioPlayer.h"
#include "bluetooth/CBtContext.h"
#include "bluetooth/PcmPlayer.h"

// Reads `m_setup`, so the setup record must be in place first. The A2DP player starts out with
// 44100 Hz, 16 bits and 2 channels, which `A2dpSetup` can replace; the PCM player is given only
// its device ids here, and its format comes through `HfpSetup`.
void CBtContext::CreatePlayers() {
    m_a2dpPlayer = std::make_unique<AudioPlayer>(3, m_setup.a2dpOutID);
    m_a2dpPlayer->setup(m_setup.a2dpOutID, 44100, 16, 2);
    m_pcmPlayer =
        std::make_unique<PcmPlayer>(m_setup.pcmInID, m_setup.pcmOutID, m_setup.micID, m_setup.speakerID);
}

// Defined here, where both player types are complete: the header only forward-declares them, and
// `unique_ptr` cannot delete an incomplete type.
CBtContext::~CBtContext() = default;

// TRUE, here and in the operations below, means that the player existed and got the call; a
// failure inside the player is not reported.
BOOL CBtContext::A2dpSetup(UINT waveId, int sampleRate, int bits, int channels) {
    if (!m_a2dpPlayer)
        return FALSE;
    m_a2dpPlayer->setup(waveId, sampleRate, bits, channels);
    return TRUE;
}

BOOL CBtContext::A2dpStart() {
    if (!m_a2dpPlayer)
        return FALSE;
    m_a2dpPlayer->start();
    return TRUE;
}

BOOL CBtContext::A2dpStop() {
    if (!m_a2dpPlayer)
        return FALSE;
    m_a2dpPlayer->stop();
    return TRUE;
}

BOOL CBtContext::A2dpWrite(const BYTE* data, int length) {
    if (!m_a2dpPlayer)
        return FALSE;
    m_a2dpPlayer->write(data, length);
    return TRUE;
}

BOOL CBtContext::A2dpOutput(BOOL enable) {
    if (!m_a2dpPlayer)
        return FALSE;
    m_a2dpPlayer->enableOutput(enable);
    return TRUE;
}

BOOL CBtContext::HfpSetup(int sampleRate, int bits, int channels) {
    if (!m_pcmPlayer)
        return FALSE;
    m_pcmPlayer->setup(sampleRate, bits, channels);
    return TRUE;
}

BOOL CBtContext::HfpStart() {
    if (!m_pcmPlayer)
        return FALSE;
    m_pcmPlayer->start();
    return TRUE;
}

BOOL CBtContext::HfpStop() {
    if (!m_pcmPlayer)
        return FALSE;
    m_pcmPlayer->stop();
    return TRUE;
}

BOOL CBtContext::HfpMicMute(BOOL mute) {
    if (!m_pcmPlayer)
        return FALSE;
    m_pcmPlayer->SetMicMute(mute);
    return TRUE;
}
