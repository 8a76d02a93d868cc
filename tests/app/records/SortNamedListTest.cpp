#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/records/NamedListRoutines.h"

namespace {

std::vector<std::string> Order(const LNamedAmountList& list) {
    std::vector<std::string> names;
    for (auto* node = list.GetHead(); node; node = node->next)
        names.push_back(std::string(node->name.GetText()) + ":" + std::to_string(node->value));
    return names;
}

// Names in ascending byte order, equal names in their first order.
TEST(SortNamedList, ByteOrderStableAndTooShortLists) {
    struct Case {
        std::vector<std::pair<const char*, int>> in;  // head first
        bool sorted;
        std::vector<std::string> out;
    } cases[] = {
        {{{"b", 1}, {"a", 2}, {"c", 3}}, true, {"a:2", "b:1", "c:3"}},
        {{{"a", 1}, {"B", 2}}, true, {"B:2", "a:1"}},
        {{{"x", 1}, {"a", 2}, {"x", 3}, {"a", 4}}, true, {"a:2", "a:4", "x:1", "x:3"}},
        {{{"only", 7}}, false, {"only:7"}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        LNamedAmountList list;
        // Push adds at the head: push in reverse to get the listed order.
        for (size_t i = c.in.size(); i-- > 0;) {
            auto* node = new LNamedValueNode<int64_t>;
            node->name.Set(c.in[i].first);
            node->value = c.in[i].second;
            list.Push(node);
        }
        EXPECT_EQ(SortNamedList(list), c.sorted);
        EXPECT_EQ(Order(list), c.out);
    }
}

}  // namespace
