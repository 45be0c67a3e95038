#include "StringTable.h"

#include <string_view>

#include "velmora/Resources.h"

void RegisterStringTable() {
    HINSTANCE program = velmora::Resources::ProgramInstance();
    // Stored with their terminating null, as the resource compiler keeps them.
    velmora::Resources::AddString(program, IDS_APP_TITLE, std::u16string_view(u"VelmoraUI", 10));
    velmora::Resources::AddString(program, IDS_APP_CLASS, std::u16string_view(u"VELMORAUI", 10));
    velmora::Resources::AddIcon(program, MAKEINTRESOURCE(IDI_APP_ICON));
    // The vehicle screen's Home button and its four tabs, in English (language 0).
    const struct {
        UINT id;
        std::u16string_view text;
    } uiTexts[] = {{118, std::u16string_view(u"Home", 5)},
                   {200, std::u16string_view(u"Drive", 6)},
                   {201, std::u16string_view(u"AC", 3)},
                   {202, std::u16string_view(u"Body", 5)},
                   {203, std::u16string_view(u"Radar", 6)}};
    for (const auto& t : uiTexts)
        velmora::Resources::AddString(program, t.id, t.text);
}
