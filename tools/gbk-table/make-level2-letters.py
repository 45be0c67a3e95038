#!/usr/bin/env python3
"""Prints the pinyin initials of the GB2312 level-2 hanzi (codes 0xD8A1-0xF7FE) in code order,
as the C++ string that shell/IndexLetterTables.cpp holds.

Readings come from the go-pinyin dictionary of Debian's golang-github-mozillazg-go-pinyin-dev
(the first, most common reading of each character). Single strokes carry no sound of their own
and are filed under '[', after the letters.
"""
import re
import sys
import unicodedata

DICT = "/usr/share/gocode/src/github.com/mozillazg/go-pinyin/pinyin_dict.go"
STROKES = {"\u4e28", "\u4e36", "\u4e3f", "\u4e85"}  # the vertical, dot, left-falling and hook strokes


def main():
    readings = {}
    with open(DICT, encoding="utf-8") as f:
        for m in re.finditer(r'0x([0-9A-F]+): "([^"]*)"', f.read()):
            readings[int(m.group(1), 16)] = m.group(2).split(",")[0]
    letters = []
    for lead in range(0xD8, 0xF8):
        for trail in range(0xA1, 0xFF):
            ch = bytes([lead, trail]).decode("gbk")
            reading = readings.get(ord(ch))
            if ch in STROKES or not reading:
                letters.append("[")
            else:
                letters.append(unicodedata.normalize("NFD", reading)[0].upper())
    table = "".join(letters)
    assert len(table) == 3008
    for i in range(0, len(table), 94):
        sys.stdout.write('    "%s"\n' % table[i : i + 94])


if __name__ == "__main__":
    main()
