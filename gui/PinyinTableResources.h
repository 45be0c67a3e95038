// The candidate bar's two tables, registered as the program's "TXT" resources by a source the build
// makes (tools/pinyin-table).
#pragma once

// Syllables with their characters, and head characters with the words that continue them; both
// UTF-16LE with a byte-order mark, one CR LF line a record.
constexpr int kPinyinSyllableTableId = 202;
constexpr int kPinyinWordTableId = 204;

// Registers both resources once; they are there from start-up wherever the tables are linked in.
void EnsurePinyinTableResources();
