// Which panel ids are media-class sources, and the AudioSRC each plays through.
#include <gtest/gtest.h>

#include "shell/PanelSources.h"

// Each row gives an exact id and the three answers expected for it, and neighbours are listed
// because the low part counts: 0x20000 is a source while 0x20001 and 0x2ffff are not. In these
// rows a non-media id answers 0 to both narrower checks, and a media id fails at most one: 0xbffff
// fails the first, 0x20000 the second.
TEST(PanelSources, MediaClassSources) {
    const struct {
        PanelId id;
        BOOL media, withoutProjection, withoutNative;
    } cases[] = {
        {0x20000, 1, 1, 0},  {0x20001, 0, 0, 0},    {0x2ffff, 0, 0, 0},  {0x30000, 1, 1, 1},
        {0x30001, 0, 0, 0},  {0x40002, 1, 1, 0},    {0x40000, 0, 0, 0},  {0x4ffff, 0, 0, 0},
        {0x5ffff, 1, 1, 1},  {0x6ffff, 1, 1, 1},    {0x70000, 0, 0, 0},  {0x80000, 1, 1, 1},
        {0x9ffff, 0, 0, 0},  {0xaffff, 0, 0, 0},    {0xbffff, 1, 0, 1},  {0xcffff, 1, 1, 1},
        {0xd0000, 1, 1, 0},  {0xd0001, 0, 0, 0},    {0xeffff, 1, 0, 1},  {0xfffff, 0, 0, 0},
        {0x100000, 0, 0, 0}, {0x110000, 0, 0, 0},   {0x12ffff, 1, 1, 1}, {0x130000, 0, 0, 0},
        {0x140000, 0, 0, 0}, {0x150000, 1, 1, 1},   {0x150001, 0, 0, 0}, {0x16ffff, 1, 1, 1},
        {0x17ffff, 1, 0, 1}, {0x180000, 0, 0, 0},   {0x1ffff, 0, 0, 0},  {0x10000, 0, 0, 0},
        {0, 0, 0, 0},        {0xffffffff, 0, 0, 0},
    };
    // A failed EXPECT lets the loop go on, so one run reports each wrong row; the trace adds the
    // row's id in hex.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "0x" << c.id);
        EXPECT_EQ(IsMediaClassSRC(c.id), c.media);
        EXPECT_EQ(IsSRCPanelWithoutProjection(c.id), c.withoutProjection);
        EXPECT_EQ(IsSRCPanelWithoutNative(c.id), c.withoutNative);
    }
}

// Unlike the media-class check, 0x2ffff gives source 1 just as 0x20000 does. The value 255 is
// expected on both sides of the mapped ids, at 0x1ffff and 0x180000, and in gaps such as 0x70000.
TEST(PanelSources, AudioSourceOfPanel) {
    const struct {
        PanelId id;
        DWORD src;
    } cases[] = {
        {0x1ffff, 255},      {0x20000, 1},    {0x2ffff, 1},      {0x30000, 0},   {0x40002, 1},  {0x50000, 4},
        {0x6ffff, 2},        {0x70000, 255},  {0x80000, 8},      {0x9ffff, 255}, {0xbffff, 1},  {0xcffff, 5},
        {0xd0000, 1},        {0xeffff, 1},    {0x12ffff, 1},     {0x150000, 7},  {0x16ffff, 1}, {0x17ffff, 1},
        {0x17ffff + 1, 255}, {0x180000, 255}, {0xffffffff, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetAudioSRCOfPanel(c.id), c.src) << std::hex << "0x" << c.id;
}
