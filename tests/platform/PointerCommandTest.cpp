/*
 * Gives text lines to PointerCommand::Parse for a screen of 800 by 480 and checks either the
 * command it fills or the reason it gives for refusing. Both tests run over a table, and the
 * failing line is printed with each check.
 */
#include <gtest/gtest.h>

#include "PointerCommand.h"

using velmora::PointerAction;
using velmora::PointerCommand;

TEST(PointerCommand, ReadsTheThreeActions) {
    struct Case {
        const char* line;
        PointerAction action;
        int x, y;
    } cases[] = {
        {"pointer down 10 20", PointerAction::Down, 10, 20},
        {"pointer move 0 0", PointerAction::Move, 0, 0},
        {"pointer up 799 479", PointerAction::Up, 799, 479},
        {"  pointer\tdown   5 6 \r", PointerAction::Down, 5, 6},
        {"touch up 7 8", PointerAction::Up, 7, 8},
    };
    for (const Case& c : cases) {
        PointerCommand command;
        std::string error;
        ASSERT_TRUE(PointerCommand::Parse(c.line, 800, 480, &command, &error)) << c.line << ": " << error;
        EXPECT_EQ(command.action, c.action) << c.line;
        EXPECT_EQ(command.x, c.x) << c.line;
        EXPECT_EQ(command.y, c.y) << c.line;
        // The first word decides this flag; among the accepted lines only the one with touch
        // begins with a t.
        EXPECT_EQ(command.touch, c.line[0] == 't') << c.line;
    }
}

TEST(PointerCommand, RefusesBadLinesWithTheirReason) {
    // The usage text repeats the word the line began with, pointer or touch. Numbers that cannot
    // be read, such as 1x or 99999999999, give the usage text, while -1 is a number and fails only
    // as a point. Valid points end at 799 and 479, so 800 and 480 are the first ones off the
    // screen.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"", "empty command"},
        {"   ", "empty command"},
        {"touches down 1 2", "unknown command touches"},
        {"touch press 1 2", "usage: touch down|move|up X Y"},
        {"Pointer down 1 2", "unknown command Pointer"},
        {"pointer", "usage: pointer down|move|up X Y"},
        {"pointer press 1 2", "usage: pointer down|move|up X Y"},
        {"pointer down 1", "usage: pointer down|move|up X Y"},
        {"pointer down 1 2 3", "usage: pointer down|move|up X Y"},
        {"pointer down 1x 2", "usage: pointer down|move|up X Y"},
        {"pointer down 1.5 2", "usage: pointer down|move|up X Y"},
        {"pointer down 99999999999 2", "usage: pointer down|move|up X Y"},
        {"pointer down 800 10", "point off the screen"},
        {"pointer down 10 480", "point off the screen"},
        {"pointer up -1 10", "point off the screen"},
        {"pointer move 10 -3", "point off the screen"},
    };
    for (const Case& c : cases) {
        PointerCommand command;
        // A value that none of the lines contains, so a refused line that still wrote its x would
        // be noticed.
        command.x = 42;
        std::string error;
        EXPECT_FALSE(PointerCommand::Parse(c.line, 800, 480, &command, &error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
        EXPECT_EQ(command.x, 42) << "a refused line leaves the command as it was: " << c.line;
    }
}
