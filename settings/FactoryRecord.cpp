/*
 * Overwrites a settings record in memory with its factory values; nothing is stored here. The
 * members are grouped by value: zeros, ones, other numbers, then texts and lists. No member is set
 * by two groups, so the groups may run in any order, and a new member belongs in just one of them.
 */
#include "FactoryRecord.h"

#include <algorithm>

namespace {

constexpr const WCHAR* kBackground = u"\\ResidentFlash\\VelmoraUI\\background\\IMAGES\\VELMORA.jpg";

// Two overloads, because a list must hold pointers of one type: DWORD members go here, int and
// BOOL members to the other. Mixing them in one call does not compile.
void Zero(std::initializer_list<DWORD*> words) {
    for (DWORD* w : words)
        *w = 0;
}

void Zero(std::initializer_list<int*> words) {
    for (int* w : words)
        *w = 0;
}

// Empties the remembered device and file names; ZeroMembers clears the matching positions, so no
// old position is left to be used with another file.
void ClearResumeFiles(AppConfigData& d) {
    for (CWideString* s :
         {&d.strCurMediaDevice, &d.strCurMediaFile, &d.strAudioFileSD1, &d.strAudioFileSD2,
          &d.strAudioFileUSB1, &d.strAudioFileUSB2, &d.strAudioFileResident, &d.strVideoFileSD1,
          &d.strVideoFileSD2, &d.strVideoFileUSB1, &d.strVideoFileUSB2, &d.strVideoFileResident})
        *s = u"";
}

void ZeroMembers(AppConfigData& d) {
    Zero({&d.idCurSRC, &d.idPreSRC, &d.idCarPlayLastUI, &d.idCarPlayLastSRC, &d.idMediaPlayMode,
          &d.idMediaLibraryType, &d.dwIdleScreen, &d.dwVolumeAdjustRate, &d.dwDriveType, &d.idRadioRegion,
          &d.dwRearViewDelay, &d.dwPowerOffDelay});
    Zero({&d.iCurMediaPos,        &d.iMediaType,       &d.iAudioPosSD1,
          &d.iAudioPosSD2,        &d.iAudioPosUSB1,    &d.iAudioPosUSB2,
          &d.iAudioPosResident,   &d.iVideoPosSD1,     &d.iVideoPosSD2,
          &d.iVideoPosUSB1,       &d.iVideoPosUSB2,    &d.iVideoPosResident,
          &d.iScreenSaverTimeOut, &d.iRearStandard,    &d.iLEDGreenDefault,
          &d.iLEDBlueDefault,     &d.iLEDGreenCurrent, &d.iLEDBlueCurrent,
          &d.iLEDDayHUE,          &d.iLEDNightHUE,     &d.iEQType,
          &d.iAudioEQLow,         &d.iAudioEQMid,      &d.iAudioEQTreb,
          &d.iAudioBalance,       &d.iAudioFader,      &d.iHPFFre,
          &d.iHPFPhase,           &d.iLPFFre});
    Zero({&d.bCallAutoAnswer, &d.bMCUSoftwareUpdateFlag, &d.bAutoStartNavi, &d.bRearVolControl,
          &d.bBlurEffect, &d.bLedAnimEffect, &d.bActiveFactory, &d.bSnapshotEnable, &d.bEQSwitch,
          &d.bDisableInternalAMP, &d.bAudioLondness});
}

// Switches and selections whose factory value is 1; the switches that start off are in
// ZeroMembers.
void OneMembers(AppConfigData& d) {
    for (BOOL* b : {&d.bBluetoothPowerOn, &d.bBluetoothAutoConnect, &d.bContactAutoDownload, &d.bIncomingRing,
                    &d.bVcardFirstNameFirst, &d.bAAPAutoLaunch, &d.bTimeAutoAdjust, &d.bDSTAutoAdjust,
                    &d.bKeyBeep, &d.bRadioRDS, &d.bRadioAF, &d.bRadioTA})
        *b = 1;
    d.idMediaCategory = 1;
    d.idNaviSpeechConfig = 1;
    d.iSubWooferFreqCurrent = 1;
}

void ValueMembers(AppConfigData& d) {
    // Any mode but 1 makes GeneralClockText show 24 hours, so 13:05 stays "13:05".
    d.idTimeMode = 2;
    d.iHPFSlope = 2;
    d.idFont = 6;
    d.iSubWooferVal = 7;
    std::fill(std::begin(d.iGEQ), std::end(d.iGEQ), BYTE{7});
    d.dwVolMedia = d.dwVolGPS = d.dwVolBluetooth = 15;
    // The last entry of GeneralLanguageName's table.
    d.idLanguage = 17;
    d.iVideoContrast = d.iVideoBrightness = d.iVideoHUE = d.iVideoSaturation = 32;
    d.iLEDNightModeBrightness = 35;
    d.iLCDNightModeBrightness = 37;
    d.iLCDDayModeBrightness = 52;
    d.dwStopLevelAF = 70;
    d.iLEDDayModeBrightness = 90;
    d.dwBacklight = 100;
    // Gamma 1.0 in the hundredfold form of GammaToStored, for which BuildGammaRamp gives the
    // identity.
    d.iLCDGammaDefault = d.iLCDGammaCurrent = d.iLCDGammaNightCurrent = 100;
    // Green and blue are zeroed in ZeroMembers, which leaves plain red.
    d.iLEDRedDefault = d.iLEDRedCurrent = 255;
    d.fBackLuminance = d.fUITransparency = 0.8f;
}

void TextMembers(AppConfigData& d) {
    d.strLogoName = u"\\ResidentFlash\\VelmoraUI\\Car logo\\IMAGES\\logo.jpg";
    d.strLogoName2 = u"\\ResidentFlash\\VelmoraUI\\Car logo\\IMAGES\\logo2.jpg";
    d.strTexBackgroundName = kBackground;
    d.strTexBackgroundNightName = kBackground;
    d.strNaviPath = u"\\GPS CARD\\IGO\\Primo.exe";
    d.strOwnerName = u"None";
    d.strSkinFileName = u"\\ResidentFlash\\VelmoraUI\\Skins\\skin_velmora.skn";
    d.strNaviUpdatePath = u"\\ResidentFlash\\GetStorageCardID.exe";
    ClearResumeFiles(d);
    std::fill(std::begin(d.dwKeyVolt), std::end(d.dwKeyVolt), DWORD{0});
    const BYTE uiList[7] = {3, 6, 2, 9, 8, 4, 23};
    // Cleared first, so that the entries after the seven copied ones are 0 and nothing of the old
    // list remains. The array must have room for at least seven.
    std::fill(std::begin(d.idUIList), std::end(d.idUIList), BYTE{0});
    std::copy(std::begin(uiList), std::end(uiList), std::begin(d.idUIList));
}

} // namespace

void ApplyFactoryRecord(AppConfigData& d) {
    ZeroMembers(d);
    OneMembers(d);
    ValueMembers(d);
    TextMembers(d);
}
