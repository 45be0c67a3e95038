/*
 * Builds the constant table that ties members of the settings record to registry value names, and
 * hands it out as a read-only span. Loading and saving both walk this one table, so a new row is
 * enough to have a member read, compared, written and logged. Small helpers build the rows: the
 * member's C++ type picks the variant alternative, and that alternative later decides, through
 * std::visit, which registry type and conversion are used. A record member without a row lives in
 * memory alone.
 */
#include "AppConfigField.h"

#include <type_traits>

namespace {

// Passed as the last argument of Integer to clear the row's saved flag, as for
// iLEDBrightnessDefault and bSnapshotEnable. Save skips such a row before comparing it, so a
// change made in memory is neither written nor logged, and the next Load replaces it with the
// registry's value.
constexpr bool kLoadOnly = false;

// Overload for unsigned members. The compiler chooses between the two Integer helpers by the type
// of the member pointer, and as pointers to members of different types do not convert into each
// other, a member that is neither DWORD nor int is rejected at compile time instead of being
// stored wrongly.
AppConfigField Integer(const WCHAR* name, DWORD AppConfigData::*member, DWORD missing, AppConfigLog log,
                       bool saved = true) {
    // The missing value goes to the registry read as its default. With 1, as for bAAPAutoLaunch,
    // an empty registry gives 1, while a stored 0 stays 0. The default is not written back by
    // itself: both copies of the record hold it after construction, so it reaches the registry
    // after the member has changed.
    return {name, member, missing, log, saved};
}

// Overload for signed members. The value still travels as a DWORD and is cast on the way in and
// out, so the bit pattern is kept: -5 is stored as 0xFFFFFFFB and loads as -5 again. Moving a
// member between int and DWORD therefore leaves the stored format as it was.
AppConfigField Integer(const WCHAR* name, int AppConfigData::*member, DWORD missing, AppConfigLog log,
                       bool saved = true) {
    return {name, member, missing, log, saved};
}

// Floats share the registry's integer type, holding thousandths, so the value name alone does not
// tell them from integers. Turning an integer row into a float row changes the meaning of data
// already stored: an old 1 would load as 0.001.
AppConfigField Float(const WCHAR* name, float AppConfigData::*member) {
    // The 0 and the log form just fill the row. LoadField passes its own 0 for an absent float,
    // and LogSavedField prints floats in hex without looking at the log form.
    return {name, member, 0, AppConfigLog::Hex, true};
}

// Text members are written as REG_SZ, and a member without a buffer is written as an empty string.
AppConfigField String(const WCHAR* name, CWideString AppConfigData::*member) {
    // Here too the 0 and the log form are fillers: loading queries the text without a default from
    // the row, and the save log prints it with %s whatever the form says.
    return {name, member, 0, AppConfigLog::Decimal, true};
}

// Gives the address of an array member as plain bytes. The member is a template argument, so each
// array gets its own ordinary function with nothing captured, and its address fits the function
// pointer in BytesMember. That lets arrays of different lengths and element types share one
// variant alternative, where pointers to the members themselves would each have a different type.
template <auto M> BYTE* BytesOf(AppConfigData& data) {
    // Points into the record passed in, without a copy, so what is written through it changes that
    // record. The pointer must not outlive the record.
    return reinterpret_cast<BYTE*>(&(data.*M));
}

// Builds the row for an array member, which is stored whole as one REG_BINARY value in the byte
// order it has in memory. There is no missing value: when the read does not deliver the full size,
// the array keeps the bytes it had.
template <auto M> AppConfigField Bytes(const WCHAR* name, AppConfigLog log) {
    using Array = std::remove_reference_t<decltype(std::declval<AppConfigData&>().*M)>;
    // The size is in bytes, not elements: an array of ten 4-byte integers gives 40. It is taken
    // from the declared type, so resizing the array adjusts the row, but a value stored at the old
    // size no longer matches and is not loaded.
    return {name, AppConfigField::BytesMember{&BytesOf<M>, sizeof(Array)}, 0, log, true};
}

// Rows are loaded, saved and logged in this order. The quoted name is the registry value name:
// changing it leaves the old value behind and makes the setting read as absent, while renaming
// just the C++ member costs nothing. Names must stay unique, or two members would overwrite each
// other's value. A 0 as missing value need not be the final result: Load turns a zero
// idMediaCategory into 1 and a zero iLCDGammaNightCurrent into the day value, after the last row
// has been read.
const AppConfigField kFields[] = {
    Integer(u"idLanguage", &AppConfigData::idLanguage, 0, AppConfigLog::Hex),
    Integer(u"idFont", &AppConfigData::idFont, 0, AppConfigLog::Hex),
    Integer(u"idTimeMode", &AppConfigData::idTimeMode, 0, AppConfigLog::Hex),
    Integer(u"idCurSRC", &AppConfigData::idCurSRC, 0, AppConfigLog::Hex),
    Integer(u"idCarPlayLastUI", &AppConfigData::idCarPlayLastUI, 0, AppConfigLog::Hex),
    Integer(u"idCarPlayLastSRC", &AppConfigData::idCarPlayLastSRC, 0, AppConfigLog::Hex),
    Integer(u"idCurSRCPara", &AppConfigData::idCurSRCPara, 0, AppConfigLog::Hex),
    String(u"strLogoName", &AppConfigData::strLogoName),
    String(u"strLogoName2", &AppConfigData::strLogoName2),
    String(u"strTexBackgroundName", &AppConfigData::strTexBackgroundName),
    String(u"strTexBackgroundNightName", &AppConfigData::strTexBackgroundNightName),
    String(u"strNaviPath", &AppConfigData::strNaviPath),
    String(u"strOwnerName", &AppConfigData::strOwnerName),
    String(u"strSkinFileName", &AppConfigData::strSkinFileName),
    Float(u"fBackLuminance", &AppConfigData::fBackLuminance),
    Float(u"fUITransparency", &AppConfigData::fUITransparency),
    Integer(u"bShowWallpaper", &AppConfigData::bShowWallpaper, 0, AppConfigLog::Hex),
    String(u"strCurMediaDevice", &AppConfigData::strCurMediaDevice),
    String(u"strCurMediaFile", &AppConfigData::strCurMediaFile),
    Integer(u"iCurMediaPos", &AppConfigData::iCurMediaPos, 0, AppConfigLog::Decimal),
    Integer(u"iMediaType", &AppConfigData::iMediaType, 0, AppConfigLog::Decimal),
    Integer(u"idMediaCategory", &AppConfigData::idMediaCategory, 0, AppConfigLog::Decimal),
    Integer(u"idMediaPlayMode", &AppConfigData::idMediaPlayMode, 0, AppConfigLog::Decimal),
    Integer(u"idMediaLibraryType", &AppConfigData::idMediaLibraryType, 0, AppConfigLog::Decimal),
    String(u"strAudioFileSD1", &AppConfigData::strAudioFileSD1),
    Integer(u"iAudioPosSD1", &AppConfigData::iAudioPosSD1, 0, AppConfigLog::Decimal),
    String(u"strAudioFileSD2", &AppConfigData::strAudioFileSD2),
    Integer(u"iAudioPosSD2", &AppConfigData::iAudioPosSD2, 0, AppConfigLog::Decimal),
    String(u"strAudioFileUSB1", &AppConfigData::strAudioFileUSB1),
    Integer(u"iAudioPosUSB1", &AppConfigData::iAudioPosUSB1, 0, AppConfigLog::Decimal),
    String(u"strAudioFileUSB2", &AppConfigData::strAudioFileUSB2),
    Integer(u"iAudioPosUSB2", &AppConfigData::iAudioPosUSB2, 0, AppConfigLog::Decimal),
    String(u"strAudioFileResident", &AppConfigData::strAudioFileResident),
    Integer(u"iAudioPosResident", &AppConfigData::iAudioPosResident, 0, AppConfigLog::Decimal),
    String(u"strVideoFileSD1", &AppConfigData::strVideoFileSD1),
    Integer(u"iVideoPosSD1", &AppConfigData::iVideoPosSD1, 0, AppConfigLog::Decimal),
    String(u"strVideoFileSD2", &AppConfigData::strVideoFileSD2),
    Integer(u"iVideoPosSD2", &AppConfigData::iVideoPosSD2, 0, AppConfigLog::Decimal),
    String(u"strVideoFileUSB1", &AppConfigData::strVideoFileUSB1),
    Integer(u"iVideoPosUSB1", &AppConfigData::iVideoPosUSB1, 0, AppConfigLog::Decimal),
    String(u"strVideoFileUSB2", &AppConfigData::strVideoFileUSB2),
    Integer(u"iVideoPosUSB2", &AppConfigData::iVideoPosUSB2, 0, AppConfigLog::Decimal),
    String(u"strVideoFileResident", &AppConfigData::strVideoFileResident),
    Integer(u"iVideoPosResident", &AppConfigData::iVideoPosResident, 0, AppConfigLog::Decimal),
    Integer(u"iVideoContrast", &AppConfigData::iVideoContrast, 0, AppConfigLog::Decimal),
    Integer(u"iVideoBrightness", &AppConfigData::iVideoBrightness, 0, AppConfigLog::Decimal),
    Integer(u"iVideoHUE", &AppConfigData::iVideoHUE, 0, AppConfigLog::Decimal),
    Integer(u"iVideoSaturation", &AppConfigData::iVideoSaturation, 0, AppConfigLog::Decimal),
    Integer(u"b3GAutoDial", &AppConfigData::b3GAutoDial, 0, AppConfigLog::Decimal),
    Integer(u"iScreenSaverTimeOut", &AppConfigData::iScreenSaverTimeOut, 0, AppConfigLog::Decimal),
    Integer(u"bBluetoothPowerOn", &AppConfigData::bBluetoothPowerOn, 0, AppConfigLog::Decimal),
    Integer(u"bBluetoothAutoConnect", &AppConfigData::bBluetoothAutoConnect, 0, AppConfigLog::Decimal),
    Integer(u"bContactAutoDownload", &AppConfigData::bContactAutoDownload, 0, AppConfigLog::Decimal),
    Integer(u"bCallAutoAnswer", &AppConfigData::bCallAutoAnswer, 0, AppConfigLog::Decimal),
    Integer(u"bIncomingRing", &AppConfigData::bIncomingRing, 0, AppConfigLog::Decimal),
    Integer(u"bVcardFirstNameFirst", &AppConfigData::bVcardFirstNameFirst, 0, AppConfigLog::Decimal),
    Integer(u"idNaviSpeechConfig", &AppConfigData::idNaviSpeechConfig, 0, AppConfigLog::Decimal),
    Bytes<&AppConfigData::dwKeyVolt>(u"dwKeyVolt", AppConfigLog::NameOnly),
    Bytes<&AppConfigData::idUIList>(u"idUIList", AppConfigLog::NameOnly),
    Integer(u"bDiskOSDFlag", &AppConfigData::bDiskOSDFlag, 0, AppConfigLog::Decimal),
    Integer(u"dwDiskVideoShapeConfig", &AppConfigData::dwDiskVideoShapeConfig, 0, AppConfigLog::Decimal),
    Integer(u"dwDiskTVSystemConfig", &AppConfigData::dwDiskTVSystemConfig, 0, AppConfigLog::Decimal),
    Integer(u"dwDiskRegion", &AppConfigData::dwDiskRegion, 0, AppConfigLog::Decimal),
    Integer(u"bAAPAutoLaunch", &AppConfigData::bAAPAutoLaunch, 1, AppConfigLog::Decimal),
    Integer(u"bHasCanBus", &AppConfigData::bHasCanBus, 0, AppConfigLog::Decimal),
    Integer(u"dwECONLevel", &AppConfigData::dwECONLevel, 0, AppConfigLog::Decimal),
    Integer(u"bTimeAutoAdjust", &AppConfigData::bTimeAutoAdjust, 0, AppConfigLog::Decimal),
    Integer(u"bDSTAutoAdjust", &AppConfigData::bDSTAutoAdjust, 0, AppConfigLog::Decimal),
    Integer(u"dwBacklight", &AppConfigData::dwBacklight, 0, AppConfigLog::Decimal),
    Integer(u"dwIdleScreen", &AppConfigData::dwIdleScreen, 0, AppConfigLog::Decimal),
    Integer(u"dwVolumeAdjustRate", &AppConfigData::dwVolumeAdjustRate, 0, AppConfigLog::Decimal),
    Integer(u"dwVolMedia", &AppConfigData::dwVolMedia, 0, AppConfigLog::Decimal),
    Integer(u"dwVolGPS", &AppConfigData::dwVolGPS, 0, AppConfigLog::Decimal),
    Integer(u"dwVolBluetooth", &AppConfigData::dwVolBluetooth, 0, AppConfigLog::Decimal),
    Integer(u"dwCameraType", &AppConfigData::dwCameraType, 0, AppConfigLog::Decimal),
    Integer(u"iRearStandard", &AppConfigData::iRearStandard, 0, AppConfigLog::Decimal),
    Integer(u"iDTVStandard", &AppConfigData::iDTVStandard, 0, AppConfigLog::Decimal),
    Integer(u"iDVDStandard", &AppConfigData::iDVDStandard, 0, AppConfigLog::Decimal),
    Integer(u"bMCUSoftwareUpdateFlag", &AppConfigData::bMCUSoftwareUpdateFlag, 0, AppConfigLog::Hex),
    Integer(u"bAutoStartNavi", &AppConfigData::bAutoStartNavi, 0, AppConfigLog::BareHex),
    Integer(u"dwSoftwareUpdateFlag", &AppConfigData::dwSoftwareUpdateFlag, 0, AppConfigLog::Hex),
    Integer(u"bKeyBeep", &AppConfigData::bKeyBeep, 0, AppConfigLog::Decimal),
    Integer(u"bRearVolControl", &AppConfigData::bRearVolControl, 0, AppConfigLog::Decimal),
    Integer(u"iLEDRedDefault", &AppConfigData::iLEDRedDefault, 0, AppConfigLog::Decimal),
    Integer(u"iLEDGreenDefault", &AppConfigData::iLEDGreenDefault, 0, AppConfigLog::Decimal),
    Integer(u"iLEDBlueDefault", &AppConfigData::iLEDBlueDefault, 0, AppConfigLog::Decimal),
    Integer(u"iLEDBrightnessDefault", &AppConfigData::iLEDBrightnessDefault, 0, AppConfigLog::Decimal,
            kLoadOnly),
    Integer(u"iLCDGammaDefault", &AppConfigData::iLCDGammaDefault, 0, AppConfigLog::Decimal),
    Integer(u"iLEDRedCurrent", &AppConfigData::iLEDRedCurrent, 0, AppConfigLog::Decimal),
    Integer(u"iLEDGreenCurrent", &AppConfigData::iLEDGreenCurrent, 0, AppConfigLog::Decimal),
    Integer(u"iLEDBlueCurrent", &AppConfigData::iLEDBlueCurrent, 0, AppConfigLog::Decimal),
    Integer(u"iLEDBrightnessCurrent", &AppConfigData::iLEDBrightnessCurrent, 0, AppConfigLog::Decimal),
    Integer(u"iLCDGammaCurrent", &AppConfigData::iLCDGammaCurrent, 0, AppConfigLog::Decimal),
    Integer(u"iLCDGammaNightCurrent", &AppConfigData::iLCDGammaNightCurrent, 0, AppConfigLog::Decimal),
    Integer(u"iLEDDayHUE", &AppConfigData::iLEDDayHUE, 0, AppConfigLog::Decimal),
    Integer(u"iLEDNightHUE", &AppConfigData::iLEDNightHUE, 0, AppConfigLog::Decimal),
    Integer(u"bBlurEffect", &AppConfigData::bBlurEffect, 0, AppConfigLog::Decimal),
    Integer(u"bLedAnimEffect", &AppConfigData::bLedAnimEffect, 0, AppConfigLog::Decimal),
    Integer(u"dwAndroidLinkType", &AppConfigData::dwAndroidLinkType, 0, AppConfigLog::Decimal),
    Integer(u"dwDriveType", &AppConfigData::dwDriveType, 0, AppConfigLog::Decimal),
    Integer(u"iTimeZone", &AppConfigData::iTimeZone, 0, AppConfigLog::Decimal),
    Integer(u"dwCurFreq", &AppConfigData::dwCurFreq, 0, AppConfigLog::Decimal),
    Integer(u"idRadioRegion", &AppConfigData::idRadioRegion, 0, AppConfigLog::Decimal),
    Integer(u"dwStopLevelAF", &AppConfigData::dwStopLevelAF, 0, AppConfigLog::Decimal),
    Integer(u"bRadioRDS", &AppConfigData::bRadioRDS, 0, AppConfigLog::Decimal),
    Integer(u"bRadioAF", &AppConfigData::bRadioAF, 0, AppConfigLog::Decimal),
    Integer(u"bRadioTA", &AppConfigData::bRadioTA, 0, AppConfigLog::Decimal),
    Integer(u"bDABEnable", &AppConfigData::bDABEnable, 0, AppConfigLog::Decimal),
    Integer(u"bDABAntPowerOn", &AppConfigData::bDABAntPowerOn, 0, AppConfigLog::Decimal),
    Integer(u"bDABServiceLink", &AppConfigData::bDABServiceLink, 0, AppConfigLog::Decimal),
    Integer(u"bDABLBAND", &AppConfigData::bDABLBAND, 0, AppConfigLog::Decimal),
    Integer(u"bDABTA", &AppConfigData::bDABTA, 0, AppConfigLog::Decimal),
    Integer(u"bActiveFactory", &AppConfigData::bActiveFactory, 0, AppConfigLog::Decimal),
    Integer(u"bSnapshotEnable", &AppConfigData::bSnapshotEnable, 0, AppConfigLog::Decimal, kLoadOnly),
    Integer(u"iSubWooferFreqCurrent", &AppConfigData::iSubWooferFreqCurrent, 0, AppConfigLog::Decimal),
    Integer(u"iPowerStatusBeforeACCOff", &AppConfigData::iPowerStatusBeforeACCOff, 0, AppConfigLog::Decimal),
    Integer(u"bNightModeActivate", &AppConfigData::bNightModeActivate, 0, AppConfigLog::Decimal),
    Integer(u"iLCDNightModeBrightness", &AppConfigData::iLCDNightModeBrightness, 0, AppConfigLog::Decimal),
    Integer(u"iLCDDayModeBrightness", &AppConfigData::iLCDDayModeBrightness, 0, AppConfigLog::Decimal),
    Integer(u"iLEDNightModeBrightness", &AppConfigData::iLEDNightModeBrightness, 0, AppConfigLog::Decimal),
    Integer(u"iLEDDayModeBrightness", &AppConfigData::iLEDDayModeBrightness, 0, AppConfigLog::Decimal),
    Integer(u"bEQSwitch", &AppConfigData::bEQSwitch, 0, AppConfigLog::Decimal),
    Integer(u"iEQType", &AppConfigData::iEQType, 0, AppConfigLog::Decimal),
    Integer(u"bDCPControl", &AppConfigData::bDCPControl, 0, AppConfigLog::Decimal),
    Integer(u"dwRearViewDelay", &AppConfigData::dwRearViewDelay, 0, AppConfigLog::Decimal),
    Integer(u"dwPowerOffDelay", &AppConfigData::dwPowerOffDelay, 0, AppConfigLog::Decimal),
    Integer(u"iAudioEQLow", &AppConfigData::iAudioEQLow, 0, AppConfigLog::Decimal),
    Integer(u"iAudioEQMid", &AppConfigData::iAudioEQMid, 0, AppConfigLog::Decimal),
    Integer(u"iAudioEQTreb", &AppConfigData::iAudioEQTreb, 0, AppConfigLog::Decimal),
    Bytes<&AppConfigData::iEQCenterFreq>(u"iEQCenterFreq", AppConfigLog::ByteList),
    Bytes<&AppConfigData::iGEQ>(u"iGEQ", AppConfigLog::ByteList),
    String(u"strNaviUpdatePath", &AppConfigData::strNaviUpdatePath),
    Integer(u"iAudioBalance", &AppConfigData::iAudioBalance, 0, AppConfigLog::Decimal),
    Integer(u"iAudioFader", &AppConfigData::iAudioFader, 0, AppConfigLog::Decimal),
    Integer(u"iSubWooferVal", &AppConfigData::iSubWooferVal, 0, AppConfigLog::Decimal),
    Integer(u"bDisableInternalAMP", &AppConfigData::bDisableInternalAMP, 0, AppConfigLog::Decimal),
    Integer(u"bAudioLondness", &AppConfigData::bAudioLondness, 0, AppConfigLog::Decimal),
    Integer(u"iHPFFre", &AppConfigData::iHPFFre, 0, AppConfigLog::Decimal),
    Integer(u"iHPFSlope", &AppConfigData::iHPFSlope, 0, AppConfigLog::Decimal),
    Integer(u"iHPFPhase", &AppConfigData::iHPFPhase, 0, AppConfigLog::Decimal),
    Integer(u"iLPFFre", &AppConfigData::iLPFFre, 0, AppConfigLog::Decimal),
    Integer(u"iTIMEdelay", &AppConfigData::iTIMEdelay, 0, AppConfigLog::Decimal),
};

} // namespace

// The span refers to the static table and copies nothing, so callers may keep it for the life of
// the program. The helpers are not constexpr, so the table may be filled during start-up; a global
// object in another source file has no guarantee that this has happened before its own constructor
// runs.
std::span<const AppConfigField> AppConfigFields() {
    // The length comes from the array type, so there is no separate count to update when rows are
    // added.
    return kFields;
}
