// Small syllable and word tables in the resource format, for the candidate bar's tests.
#pragma once

#include <string>
#include <vector>

#include "gui/PinyinTable.h"

namespace pinyintest {

// The 18 characters of ba, in table order.
inline const std::u16string kBa = u"八扒叭巴芭吧疤捌拔跋把笆靶耙爸罢坝霸";

// UTF-16LE bytes of a text; the tables open with the byte-order mark.
inline std::vector<BYTE> Bytes(const std::u16string& text) {
    std::vector<BYTE> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    return bytes;
}

inline const std::u16string kSyllables = u"\uFEFF"
                                         u"A      a      啊阿\r\n"
                                         u"BA     ba     " +
                                         kBa +
                                         u"\r\n"
                                         u"BAI    bai    白百\r\n"
                                         u"SHI    shi    十是\r\n"
                                         u"NI     ni     你\r\n";

inline const std::u16string kWords =
    u"\uFEFF"
    u"八    卦,十,月,一,二,三,四,五,六,七\r\n"
    u"十    分,月\r\n"
    u"月    亮\r\n"
    u"亮    一二三四五六七八九十一二三四五,一二三四五六七八九十一二三四五\r\n"
    u"空    ,一,,二\r\n"
    u"月    饼\r\n";

inline void Load(CPinyinTable* table) {
    std::vector<BYTE> syllables = Bytes(kSyllables), words = Bytes(kWords);
    table->ParsePinyinTable(syllables.data(), static_cast<DWORD>(syllables.size()));
    table->ParseWordTable(words.data(), static_cast<DWORD>(words.size()));
}

} // namespace pinyintest
