/*
 * Formats the debug lines for loading and saving settings. The load report is a fixed selection of
 * members, independent of the field table, while the save report handles one table row at a time
 * and picks its format from the member's type and, for integers and arrays, the row's log form.
 */
#include "AppConfigReport.h"

#include <string>

#include "AppConfigFieldIo.h"

namespace {

// Joins the lambdas below into a single visitor for std::visit.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// clang 14 does not deduce an aggregate's template arguments by itself.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// Signed members arrive here cast to DWORD; the decimal branch casts back, so -1 prints as -1.
void LogInteger(const AppConfigField& field, DWORD value) {
    switch (field.log) {
    case AppConfigLog::Hex:
        NKDbgPrintfW(u">>>>>Save [%s] :0x%X\n", field.name, value);
        break;
    case AppConfigLog::BareHex:
        NKDbgPrintfW(u">>>>>Save [%s] :%X\n", field.name, value);
        break;
    // Takes Decimal and also the two array forms, should an integer row carry one. Unsigned values
    // above 0x7FFFFFFF print as negative numbers.
    default:
        NKDbgPrintfW(u">>>>>Save [%s] :%d\n", field.name, static_cast<int>(value));
        break;
    }
}

// Prints the contents for ByteList rows alone; other forms give just the name.
void LogBytes(const AppConfigField& field, const BYTE* bytes, DWORD size) {
    if (field.log != AppConfigLog::ByteList) {
        NKDbgPrintfW(u">>>>>Save [%s] \n", field.name);
        return;
    }
    std::u16string list;
    for (DWORD i = 0; i < size; ++i) {
        if (i)
            list += u',';
        // Each byte is printed as a number, so 3, 0 and 255 give "3,0,255". The digits are plain
        // ASCII, which makes widening them one by one correct.
        for (char c : std::to_string(bytes[i]))
            list += static_cast<char16_t>(c);
    }
    NKDbgPrintfW(u">>>>>Save [%s] [%s] \n", field.name, list.c_str());
}

} // namespace

// Shows the values after Load has filled in its replacements. A new table row does not appear here
// unless a line is added.
void LogLoadedSettings(const AppConfigData& d) {
    NKDbgPrintfW(u"MSG:quillonlib:iEQType:%d\n", d.iEQType);
    NKDbgPrintfW(u"MSG:quillonlib:iAudioEQLow:%d\n", d.iAudioEQLow);
    NKDbgPrintfW(u"MSG:quillonlib:iAudioEQMid:%d\n", d.iAudioEQMid);
    NKDbgPrintfW(u"MSG:quillonlib:iAudioEQTreb:%d\n", d.iAudioEQTreb);
    NKDbgPrintfW(u"MSG:quillonlib:idCurSRC:0x%X\n", d.idCurSRC);
    NKDbgPrintfW(u"MSG:quillonlib:idCarPlayLastUI:0x%X\n", d.idCarPlayLastUI);
    NKDbgPrintfW(u"MSG:quillonlib:idCarPlayLastSRC:0x%X\n", d.idCarPlayLastSRC);
    NKDbgPrintfW(u"MSG:quillonlib:idLanguage:%d\n", d.idLanguage);
    NKDbgPrintfW(u"MSG:quillonlib:dwSoftwareUpdateFlag:%d\n", d.dwSoftwareUpdateFlag);
    NKDbgPrintfW(u"MSG:quillonlib:dwAndroidLinkType:%d\n", d.dwAndroidLinkType);
    NKDbgPrintfW(u"MSG:quillonlib:idRadioRegion:%d\n", d.idRadioRegion);
    NKDbgPrintfW(u"MSG:quillonlib:dwStopLevelAF:%d\n", d.dwStopLevelAF);
    NKDbgPrintfW(u"MSG:quillonlib:bActiveFactory:%d\n", d.bActiveFactory);
    NKDbgPrintfW(u"MSG:quillonlib:iHPFFre:%d\n", d.iHPFFre);
    NKDbgPrintfW(u"MSG:quillonlib:iHPFSlope:%d\n", d.iHPFSlope);
    NKDbgPrintfW(u"MSG:quillonlib:iHPFPhase:%d\n", d.iHPFPhase);
    NKDbgPrintfW(u"MSG:quillonlib:iLPFFre:%d\n", d.iLPFFre);
    NKDbgPrintfW(u"MSG:quillonlib:iTIMEdelay:%d\n", d.iTIMEdelay);
}

// Save calls this whether or not the write succeeded, so a line is no proof that the value was
// stored.
void LogSavedField(const AppConfigField& field, AppConfigData& data) {
    static const WCHAR kEmpty[] = u"";
    std::visit(Overloaded{
                   [&](AppConfigField::DwordMember m) { LogInteger(field, data.*m); },
                   [&](AppConfigField::IntMember m) { LogInteger(field, static_cast<DWORD>(data.*m)); },
                   [&](AppConfigField::FloatMember m) {
                       // Shows the stored thousandths, not the float: 0.5 appears as 0x1F4.
                       NKDbgPrintfW(u">>>>>Save [%s] :0x%X\n", field.name, ToThousandths(data.*m));
                   },
                   [&](AppConfigField::StringMember m) {
                       const WCHAR* text = (data.*m).GetBuffer();
                       // A string without a buffer is replaced by an empty text, so %s does not
                       // receive a null pointer.
                       NKDbgPrintfW(u">>>>>Save [%s] :%s\n", field.name, text ? text : kEmpty);
                   },
                   [&](AppConfigField::BytesMember m) { LogBytes(field, m.bytes(data), m.size); },
               },
               field.member);
}
