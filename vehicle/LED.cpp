/*
 * Forwards the unit's LED calls to one CLEDStrip, which it creates, owns and deletes; if that
 * allocation fails, the calls do nothing and UpdateLed gives FALSE.
 */
#include "LED.h"

#include <new>

CLED::CLED(BYTE red, BYTE green, BYTE blue, int brightnessPercent, BOOL bAnimShade) {
    NKDbgPrintfW(u"MSG:[%s]:++ [%d,%d,%d] brightness[%d]\r\n", u"CLED::CLED", red, green, blue,
                 LOBYTE(brightnessPercent));
    m_pStrip = new (std::nothrow) CLEDStrip(red, green, blue, brightnessPercent, bAnimShade);
}

CLED::~CLED() {
    delete m_pStrip;
}

void CLED::SetLedParam(int param, int value) {
    if (m_pStrip)
        m_pStrip->SetLedParam(param, value);
}

void CLED::EnableAnimShade(BOOL bEnable, BOOL bForce) {
    if (!m_pStrip)
        return;
    // Kept apart from the running cycle: LED_UNMUTE and PowerOnShade read this flag to decide
    // whether to start the hue cycle again, so it is set even when the next call skips.
    m_pStrip->m_bAnimShadeEnabled = bEnable;
    m_pStrip->EnableAnimShade(bEnable, bForce);
}

// Without a strip, *pHsv keeps what the caller put there.
void CLED::GetLedHSV(LedHsv* pHsv) const {
    if (m_pStrip && pHsv)
        *pHsv = m_pStrip->m_hsv;
}

void CLED::GetLedRGB(LedRgb* pRgb) const {
    if (m_pStrip && pRgb)
        *pRgb = m_pStrip->m_rgb;
}

void CLED::SetLedHSV(const LedHsv& hsv) {
    if (m_pStrip)
        m_pStrip->SetLedHSV(hsv);
}

void CLED::SetLedBrightness(float value) {
    if (m_pStrip)
        m_pStrip->SetLedBrightness(value);
}

void CLED::SetLedState(BYTE state) {
    if (m_pStrip)
        m_pStrip->SetLedState(state);
}

BOOL CLED::UpdateLed() {
    return m_pStrip ? m_pStrip->UpdateLed() : FALSE;
}
