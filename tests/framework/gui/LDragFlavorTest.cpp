#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gui/LDragFlavor.h"
#include "framework/gui/LDropTarget.h"

namespace {

TEST(DragFlavor, OnlyLocalFilesThatFitAreCollected) {
    const std::string longPath = "/tmp/" + std::string(295, 'a');  // 300 bytes
    struct Case {
        std::string uri;
        bool taken;
        std::string path;
    } cases[] = {
        {"file:///home/u/%E8%AB%8B%E6%B1%82%E6%9B%B8.pdf", true, "/home/u/請求書.pdf"},
        {"file:///tmp/a%20b.txt", true, "/tmp/a b.txt"},
        {"file:///c", true, "/c"},
        {"http://example.invalid/x.pdf", false, ""},
        {"file://" + longPath, false, ""},
        {"file:///tmp/" + std::string(254, 'b'), true, "/tmp/" + std::string(254, 'b')},  // 259 bytes fit
    };
    LStringList files;
    uint64_t expected = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(LDragCollectFileURL(files, c.uri.c_str()), c.taken) << c.uri;
        if (c.taken) {
            ASSERT_EQ(files.GetCount(), ++expected);
            EXPECT_EQ(std::string(files.Get(expected - 1)), c.path);
        }
    }
    EXPECT_EQ(files.GetCount(), 4u);
}

}  // namespace
