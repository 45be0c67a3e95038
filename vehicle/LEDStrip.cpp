/*
 * Turns the stored colour into driver records for the twelve LEDs and supplies the animations.
 * Setting a colour or brightness only changes the stored fields; UpdateLed or an animation sends
 * them to the driver. Animations started by a command run on the animation thread, where
 * StandbyShade and PowerOnShade can hand over to a repeating command.
 */
#include "LEDStrip.h"

CLEDStrip::CLEDStrip(BYTE r, BYTE g, BYTE b, int brightnessPercent, BOOL bAnimShade) {
    m_rgb = {r, g, b};
    m_hsv = RgbToHsv(m_rgb);
    // Needed although SetLedBrightness saves too: pure red at 100 percent already has v 1.0, so
    // that call returns early.
    SaveColour();
    const BYTE percent = LOBYTE(brightnessPercent);
    // 1..100 becomes 0.01..1.0, anything else full brightness; only the low byte counts, so 300 is
    // taken as 44 and gives 0.44.
    SetLedBrightness(percent >= 1 && percent <= 100 ? percent * 0.01f : 1.0f);
    const BYTE mode[2] = {kLedMode, 0};
    SetMode(mode);
    m_group = LedGroupRecord{};
    m_group.mask = LED_MASK_ALL;
    SetGroup(m_group);
    m_bAnimShadeEnabled = bAnimShade;
    EnableAnimShade(bAnimShade, FALSE);
}

CLEDStrip::~CLEDStrip() {
    StopThread();
}

void CLEDStrip::SetLedHSV(const LedHsv& hsv) {
    m_hsv = hsv;
    m_rgb = HsvToRgb(hsv);
    SaveColour();
}

void CLEDStrip::SetLedBrightness(float value) {
    if (value == m_hsv.v || value < 0 || value >= 100)
        return;
    if (m_byLedState == LED_MUTE)
        RestoreSaved();
    m_hsv.v = value;
    m_rgb = HsvToRgb(m_hsv);
    SaveColour();
}

// Writes all twelve LEDs; a mute keeps group 1 dark.
BOOL CLEDStrip::UpdateLed() {
    m_group.mask = m_byLedState == LED_MUTE ? LED_MASK_GROUP2 : LED_MASK_ALL;
    m_group.reserved = 0;
    for (int led = 0; led < kLedCount; ++led) {
        m_group.rgb[led][0] = m_rgb.r;
        m_group.rgb[led][1] = m_rgb.g;
        m_group.rgb[led][2] = m_rgb.b;
    }
    return SetGroup(m_group);
}

// One breath takes about 160 * 20 ms = 3.2 s, then the thread waits kBreathPauseMs before the
// next.
void CLEDStrip::BreathStep() {
    for (int i = 0; i < kLedBreathSteps; ++i) {
        const LedRgb c = HsvToRgb({m_hsvSaved.h, m_hsvSaved.s, m_hsvSaved.v * LedBreath(i) / 255.0f});
        const BYTE record[6] = {c.r, c.g, c.b, 0, kLedSelectorStrip, 0};
        SetSingle(record);
        if (!m_bBreath) {
            const BYTE dark[6] = {0, 0, 0, 0, kLedSelectorStrip, 0};
            SetSingle(dark);
            return;
        }
        Pause(kBreathStepMs);
    }
}

// The saved colour stays: the cycle returns to it when it stops.
void CLEDStrip::HueStep() {
    // From 0 to 358 in steps of 2 makes 180 steps, about 9 s a turn at a 50 ms wait.
    m_hsv.h += 2;
    m_hsv.s = 1;
    if (m_hsv.h >= 360)
        m_hsv.h = 0;
    m_rgb = HsvToRgb(m_hsv);
    UpdateLed();
}

void CLEDStrip::FadeAll() {
    LedGroupRecord record{};
    record.mask = LED_MASK_ALL;
    for (int i = 0; i < kLedBreathSteps && !IsQuitting(); ++i) {
        const LedRgb c = HsvToRgb({m_hsv.h, m_hsv.s, m_hsv.v * LedBreath(i) / 255.0f});
        for (int led = 0; led < kLedCount; ++led) {
            record.rgb[led][0] = c.r;
            record.rgb[led][1] = c.g;
            record.rgb[led][2] = c.b;
        }
        SetGroup(record);
        Pause(5);
    }
}

void CLEDStrip::PowerOnShade() {
    SetLedShadeOn(LED_MASK_GROUP1, 0, 2);
    Pause(500);
    SetLedShadeOn(LED_MASK_GROUP2, 0, 2);
    if (m_bAnimShadeEnabled)
        EnableAnimShade(TRUE, TRUE);
}

void CLEDStrip::PowerOffShade() {
    SetLedShadeOff(LED_MASK_GROUP2, 0, 2);
    Pause(800);
    SetLedShadeOff(LED_MASK_GROUP1, 0, 2);
}

void CLEDStrip::StandbyShade() {
    SetLedShadeOff(LED_MASK_GROUP2, 0, 2);
    Pause(500);
    SetLedShadeOff(LED_MASK_GROUP1, 0, 2);
    // Set before the command, since RunCommand skips BreathStep while it is FALSE; the signal
    // starts the first breath without the 2000 ms wait.
    m_bBreath = TRUE;
    Command(LED_CMD_BREATH, kBreathPauseMs);
}
