/*
 * Exercises a string that owns its buffer and has two empty forms: a null buffer, and a buffer
 * holding only a terminator. Construction, assignment, cutting, appending and joining each have to
 * end in the right form, with the length agreeing with the text. Callers can see the difference
 * through GetBuffer, so the tests check the pointer and not just the length.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/WideString.h"

namespace {

// Gives the null form a visible name, so that it cannot pass for an empty string in a comparison.
std::u16string TextOf(const CWideString& s) {
    return s.GetBuffer() ? std::u16string(s.GetBuffer()) : std::u16string(u"<null>");
}

void ExpectNullForm(const CWideString& s) {
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
}

} // namespace

TEST(CWideString, TwoEmptyForms) {
    ExpectNullForm(CWideString());
    ExpectNullForm(CWideString(static_cast<const WCHAR*>(nullptr)));

    CWideString empty(u"");
    ASSERT_NE(empty.GetBuffer(), nullptr);
    EXPECT_EQ(empty.GetBuffer()[0], 0);
    EXPECT_EQ(empty.GetLength(), 0);

    // Copying preserves the form: null stays null, and an empty buffer stays a buffer.
    CWideString copyOfNull{CWideString()};
    ExpectNullForm(copyOfNull);
    CWideString copyOfEmpty(empty);
    EXPECT_NE(copyOfEmpty.GetBuffer(), nullptr);

    empty = static_cast<const WCHAR*>(nullptr);
    ExpectNullForm(empty);
}

// Changing one string in place must not show in its copies, whether they were made by constructor
// or by assignment.
TEST(CWideString, CopiesAreDeep) {
    CWideString a(u"head unit");
    CWideString b(a);
    CWideString c;
    c = a;
    EXPECT_NE(a.GetBuffer(), b.GetBuffer());
    EXPECT_NE(a.GetBuffer(), c.GetBuffer());
    a.MakeUpper();
    EXPECT_EQ(TextOf(a), u"HEAD UNIT");
    EXPECT_EQ(TextOf(b), u"head unit");
    EXPECT_EQ(TextOf(c), u"head unit");
    EXPECT_EQ(b.GetLength(), 9);
}

TEST(CWideString, SelfAssignmentKeepsTheText) {
    CWideString s(u"radio");
    CWideString& alias = s;
    s = alias;
    EXPECT_EQ(TextOf(s), u"radio");
    // The source lies inside the buffer being replaced, so the text has to be copied before that
    // buffer is freed or overwritten.
    s = s.GetBuffer() + 2; // a pointer into its own buffer
    EXPECT_EQ(TextOf(s), u"dio");
    EXPECT_EQ(s.GetLength(), 3);
    s.SetText(s.GetBuffer());
    EXPECT_EQ(TextOf(s), u"dio");
}

// Cutting all the characters or more gives the null form, not an empty buffer; even an empty
// string cut by 1 becomes null. A count of zero or less changes nothing.
TEST(CWideString, DeleteTail) {
    struct Case {
        const char16_t* text;
        int n;
        const char16_t* want; // null: the {null, 0} form
    } cases[] = {
        {u"abcd", 1, u"abc"},  {u"abcd", 3, u"a"},    {u"abcd", 4, nullptr},
        {u"abcd", 9, nullptr}, {u"abcd", 0, u"abcd"}, {u"", 1, nullptr},
    };
    for (const Case& c : cases) {
        CWideString s(c.text);
        s.DeleteTail(c.n);
        if (c.want) {
            EXPECT_EQ(TextOf(s), c.want) << c.n;
            EXPECT_EQ(s.GetLength(), static_cast<int>(std::u16string(c.want).size()));
        } else {
            ExpectNullForm(s);
        }
    }
    CWideString none;
    none.DeleteTail(1);
    ExpectNullForm(none);
    CWideString keep(u"ab");
    keep.DeleteTail(-1);
    EXPECT_EQ(TextOf(keep), u"ab");
}

TEST(CWideString, Append) {
    CWideString s;
    s.Append(nullptr);
    ExpectNullForm(s);
    s.Append(u"cd");
    EXPECT_EQ(TextOf(s), u"cd");
    s.Append(u"");
    EXPECT_EQ(TextOf(s), u"cd");
    s.Append(u"%s"); // appended as text, never as a format
    EXPECT_EQ(TextOf(s), u"cd%s");
    EXPECT_EQ(s.GetLength(), 4);
    // Here the source is the whole buffer that has to grow; four characters become eight, so the
    // old text must stay readable until it has been copied twice.
    s.Append(s.GetBuffer()); // its own text
    EXPECT_EQ(TextOf(s), u"cd%scd%s");
    EXPECT_EQ(s.GetLength(), 8);

    CWideString empty(u"");
    // Appending null changes nothing, so the empty buffer does not turn into the null form.
    empty.Append(nullptr);
    EXPECT_NE(empty.GetBuffer(), nullptr);
}

// Accented, Greek-like or Cyrillic letters stay as they are, and so do the braces, which lie just
// past z in ASCII.
TEST(CWideString, MakeUpperTouchesOnlyAsciiLetters) {
    CWideString s(u"abz AZ 09 \u00e9\u00df\u0444 {}");
    CWideString& result = s.MakeUpper();
    // The result is the string itself, not a copy, so calls can be chained.
    EXPECT_EQ(&result, &s);
    EXPECT_EQ(TextOf(s), u"ABZ AZ 09 \u00e9\u00df\u0444 {}");
    CWideString none;
    ExpectNullForm(none.MakeUpper());
}

// The sum is null only when both sides are. An empty buffer joined with null stays an empty
// buffer, and a null side adds nothing to the other's text.
TEST(CWideString, Concatenation) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        const char16_t* want; // null: the {null, 0} form
    } cases[] = {
        {u"ab", nullptr, u"ab"},     {nullptr, u"cd", u"cd"}, {u"ab", u"cd", u"abcd"},
        {nullptr, nullptr, nullptr}, {u"", nullptr, u""},     {u"ab", u"", u"ab"},
    };
    for (const Case& c : cases) {
        CWideString sum = CWideString(c.a) + CWideString(c.b);
        if (c.want) {
            EXPECT_EQ(TextOf(sum), c.want);
            EXPECT_EQ(sum.GetLength(), static_cast<int>(std::u16string(c.want).size()));
        } else {
            ExpectNullForm(sum);
        }
    }
}
