// The GBK character table, registered as the program's "TXT" resources by a source the build makes.
#pragma once

// UTF-16LE with a byte-order mark, one unit per entry; and two-byte GBK codes, lead byte first.
constexpr int kGbkUnicodeSideId = 200;
constexpr int kGbkCodeSideId = 201;

// Registers both resources once; they are there from start-up wherever the table is linked in.
void EnsureGbkTableResources();
