#include "stage/texts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

namespace slidora {
namespace {

// Names and reasons go into the sentences once, as they are: a path that holds "%2" is no place
// for the next argument.
TEST(WithArguments, ReplacesEachMarkOnceAndLeavesTheRest) {
    const struct {
        const char* pattern;
        std::initializer_list<std::string_view> arguments;
        const char* expected;
    } cases[] = {
        {"%1 に書き込めません\n%2", {"/tmp/a.ST2", "No space left on device"}, "/tmp/a.ST2 に書き込めません\nNo space left on device"},
        {"Cannot write %1\n%2", {"/tmp/100%2.ST2", "gone"}, "Cannot write /tmp/100%2.ST2\ngone"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"%3 has no argument", {"one"}, "%3 has no argument"},
        {"100% sure, and a last %", {}, "100% sure, and a last %"},
        {"%1%1", {"ab"}, "abab"},
    };
    for (const auto& c : cases) EXPECT_EQ(withArguments(c.pattern, c.arguments), c.expected) << c.pattern;
}

}  // namespace
}  // namespace slidora
