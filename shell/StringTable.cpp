#include "StringTable.h"

#include <string>
#include <string_view>

#include "velmora/Resources.h"

void RegisterStringTable() {
    HINSTANCE program = velmora::Resources::ProgramInstance();
    // Stored with their terminating null, as the resource compiler keeps them.
    velmora::Resources::AddString(program, IDS_APP_TITLE, std::u16string_view(u"VelmoraUI", 10));
    velmora::Resources::AddString(program, IDS_APP_CLASS, std::u16string_view(u"VELMORAUI", 10));
    velmora::Resources::AddIcon(program, MAKEINTRESOURCE(IDI_APP_ICON));
    // The equaliser presets' names, first language.
    static const struct {
        UINT id;
        std::u16string_view text;
    } kPresets[] = {{344, u"Close"},      {175, u"User"},      {172, u"Pop"},
                    {345, u"Blues"},      {171, u"Classical"}, {174, u"Jazz"},
                    {348, u"Electronic"}, {173, u"Rock"},      {349, u"Country"}};
    for (const auto& preset : kPresets) {
        std::u16string text(preset.text);
        velmora::Resources::AddString(program, preset.id, std::u16string_view(text.c_str(), text.size() + 1));
    }
}
