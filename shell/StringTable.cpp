/*
 * Registers the window title, the class name, the icon and the text array under the program's
 * instance, where LoadString finds the strings by id.
 */
#include "StringTable.h"

#include <string>
#include <string_view>

#include "StringTableTexts.h"
#include "velmora/Resources.h"

void RegisterStringTable() {
    HINSTANCE program = velmora::Resources::ProgramInstance();
    // Stored with their terminating null, as the resource compiler keeps them.
    velmora::Resources::AddString(program, IDS_APP_TITLE, std::u16string_view(u"VelmoraUI", 10));
    velmora::Resources::AddString(program, IDS_APP_CLASS, std::u16string_view(u"VELMORAUI", 10));
    velmora::Resources::AddIcon(program, MAKEINTRESOURCE(IDI_APP_ICON));
    for (size_t i = 0; i < kStringTableTextCount; ++i) {
        const WCHAR* text = kStringTableTexts[i].text;
        // length stops before the terminator, so 1 is added to keep it in the view, as 10 does for
        // the nine-letter title.
        velmora::Resources::AddString(
            program, kStringTableTexts[i].id,
            std::u16string_view(text, std::char_traits<char16_t>::length(text) + 1));
    }
}
