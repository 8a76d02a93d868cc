// A fixed compile that tools/test.sh times at the start of each stage, with that
// stage's flags and past the compiler cache, so that stage times taken on two machines
// can be compared. Keep it unchanged: a change makes earlier figures incomparable.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct Row {
    std::string name;
    int64_t amount = 0;
};

template <typename Key>
std::map<Key, int64_t> Totals(const std::vector<Row>& rows, const std::function<Key(const Row&)>& key) {
    std::map<Key, int64_t> totals;
    for (const Row& row : rows) totals[key(row)] += row.amount;
    return totals;
}

}  // namespace

int main(int count, char** args) {
    std::vector<Row> rows;
    for (int i = 1; i < count; ++i) rows.push_back({args[i], static_cast<int64_t>(i) * 100});
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    auto byName = Totals<std::string>(rows, [](const Row& row) { return row.name; });
    auto byLength = Totals<size_t>(rows, [](const Row& row) { return row.name.size(); });
    std::printf("%zu %zu\n", byName.size(), byLength.size());
    return 0;
}
