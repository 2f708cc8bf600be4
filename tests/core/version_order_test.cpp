/*
 * Checks that four-part versions compare as numbers, so 10 beats 9 where text order says
 * otherwise, and that a side not made of four plain numbers yields 0, the same result as equality.
 */
#include "core/version_order.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(FourPartVersions, ComparedNumberByNumber)
{
    const struct {
        const char* folder;
        const char* list;
        int order;
    } cases[] = {
        {"4.0.10.0", "4.0.9.0", 1}, {"4.0.9.0", "4.0.10.0", -1}, {"5.0.0.0", "4.99.99.99", 1},
        {"4.0.0.1", "4.0.0.01", 0}, {"4.0.0", "4.0.0.1", 0},     {"3/5/21", "4.0.0.0", 0},
        {"4.0.0.0.", "4.0.0.0", 0}, {"", "1.0.0.0", 0},          {"1.-1.0.0", "1.0.0.0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareFourPartVersions(c.folder, c.list), c.order) << c.folder << " against " << c.list;
}

} // namespace
} // namespace tandrel
