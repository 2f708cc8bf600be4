/*
 * Decodes XPM text into pixels, checks that malformed text gives a null picture instead of a
 * partial one, and looks up the compiled-in pictures by name.
 */
#include "platform/win32/pictures.h"

#include <gtest/gtest.h>

#include <iterator>

namespace tandrel {
namespace {

TEST(Pictures, AnXpmDecodesToItsPixelsWithNoneTransparent)
{
    // The first line gives width 3, height 2, three colours and two characters a pixel. The row
    // "aabbcc" is therefore red, transparent, blue.
    const char* const lines[] = {"3 2 3 2", "aa c #FF0000", "bb c None", "cc s  mask  c #0000ff",
                                 "aabbcc",  "ccaabb"};
    const Picture picture = decodeXpm(lines, std::size(lines));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    // Pixels are 0xAARRGGBB: a colour gets full alpha, and None is 0 in all four bytes.
    EXPECT_EQ(picture.at(0, 0), 0xffff0000u);
    EXPECT_EQ(picture.at(1, 0), 0u);
    EXPECT_EQ(picture.at(2, 0), 0xff0000ffu);
    EXPECT_EQ(picture.at(0, 1), 0xff0000ffu);
}

TEST(Pictures, AMalformedXpmIsNull)
{
    struct Case {
        const char* what;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"no values", {}},
        {"values not numbers", {"a b c d"}},
        {"fewer lines than rows", {"2 2 1 1", "a c #000000", "aa"}},
        {"a short row", {"2 1 1 1", "a c #000000", "a"}},
        {"a pixel of no colour", {"2 1 1 1", "a c #000000", "ab"}},
        {"a colour by name", {"1 1 1 1", "a c red", "a"}},
        {"a colour without its key", {"1 1 1 1", "a #000000", "a"}},
    };
    // The first case passes a count of 0, so the decoder must check the count before it reads a
    // line.
    for (const Case& c : cases)
        EXPECT_TRUE(decodeXpm(c.lines.data(), c.lines.size()).isNull()) << c.what;
}

TEST(Pictures, TheProgramsPicturesAreCompiledIn)
{
    for (const char* name :
         {"abort", "down", "exit", "folder_closed", "folder_open", "help", "open", "save", "up"})
        EXPECT_EQ(programPicture(name).height, 16) << name;
    // Twice as wide as high: the normal 16-pixel image, then its greyed twin.
    EXPECT_EQ(programPicture("save").width, 32);
    EXPECT_EQ(programPicture("tandrel").width, 32);
    EXPECT_TRUE(programPicture("nosuch").isNull());
}

} // namespace
} // namespace tandrel
