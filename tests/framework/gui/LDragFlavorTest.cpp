/*
 * Checks the path from a drag's flavour names to the files and positions a drop target works with.
 * Names are turned into numeric ids by a shared registry, a target picks the first flavour it
 * accepts, file URIs are decoded into a list of paths, and locations are scaled to window pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gui/LDragFlavor.h"
#include "framework/gui/LDropTarget.h"

namespace {

TEST(DragFlavor, NamesGetNumbersOnFirstSightAndFilesKeepTheirFixedId) {
    // Each test runs in its own process, so the registry starts empty here.
    EXPECT_EQ(LDragFlavorIdForName("text/plain"), 1u);
    EXPECT_EQ(LDragFlavorIdForName("image/png"), 2u);
    EXPECT_EQ(LDragFlavorIdForName("text/plain"), 1u);
    // File lists do not take the next free number but a constant one, so it can be compared
    // without a lookup.
    EXPECT_EQ(LDragFlavorIdForName("text/uri-list"), kDropFlavourFiles);
    EXPECT_STREQ(LDragFlavorNameForId(kDropFlavourFiles), "text/uri-list");
    EXPECT_STREQ(LDragFlavorNameForId(2), "image/png");
    // Ids that were never given out yield an empty string, not null.
    EXPECT_STREQ(LDragFlavorNameForId(0), "");
    EXPECT_STREQ(LDragFlavorNameForId(77), "");
}

// A drag of several items, each offering its own flavour names.
struct FakeDrag : LDragPasteboard {
    std::vector<std::vector<std::string>> items;
    int GetItemCount() override { return static_cast<int>(items.size()); }
    bool GetItemFlavours(int item, LStringList& names) override {
        // Items are numbered from 1, hence the subtraction below; other numbers are refused.
        if (item < 1 || item > GetItemCount()) return false;
        for (const std::string& name : items[static_cast<size_t>(item - 1)]) names.Add(name.c_str());
        return true;
    }
};

struct PngTarget : LDropTarget {
    bool CanAcceptFlavour(uint32_t flavour) override { return flavour == LDragFlavorIdForName("image/png"); }
};

TEST(DragFlavor, TheFirstAcceptedFlavourOfAnyItemIsRecorded) {
    FakeDrag drag;
    // Only the second item offers the PNG, so the search has to go past every flavour of the
    // first.
    drag.items = {{"text/plain", "text/html"}, {"text/plain", "image/png"}};
    PngTarget target;
    ASSERT_TRUE(target.FindAcceptedFlavour(&drag));
    EXPECT_EQ(target.GetFoundItem(), 2u);
    EXPECT_EQ(target.GetFoundFlavour(), LDragFlavorIdForName("image/png"));

    // A failed search clears the result of the earlier one; 0 stands for nothing found.
    drag.items = {{"text/plain"}};
    EXPECT_FALSE(target.FindAcceptedFlavour(&drag));
    EXPECT_EQ(target.GetFoundItem(), 0u);
    EXPECT_EQ(target.GetFoundFlavour(), 0u);
    EXPECT_FALSE(target.FindAcceptedFlavour(nullptr));
}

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
            // The count grows only for accepted URIs, so a refused one must add nothing to the
            // list.
            ASSERT_EQ(files.GetCount(), ++expected);
            EXPECT_EQ(std::string(files.Get(expected - 1)), c.path);
        }
    }
    EXPECT_EQ(files.GetCount(), 4u);
}

TEST(DragFlavor, LocationsBecomeWindowPixels) {
    struct Case {
        // The inset is added to y after scaling: 20 * 2 + 56 = 96. Fractions are cut off, not
        // rounded: 3.25 * 2 = 6.5 gives 6.
        double x, y, scale;
        int inset, px, py;
    } cases[] = {
        {10, 20, 2, 56, 20, 96},
        {10.7, 20.9, 1, 0, 10, 20},
        {10.5, 3.25, 2, 0, 21, 6},
        {5, 5, 0.5, 10, 5, 15},  // a scale below 1 is not applied
    };
    for (const Case& c : cases) {
        LDragPoint p = LDragLocationToPixels(c.x, c.y, c.scale, c.inset);
        EXPECT_EQ(p.x, c.px);
        EXPECT_EQ(p.y, c.py);
    }
    LDropTarget windowless;
    // Starts away from zero to show that a target without a window overwrites the point with 0, 0.
    LDragPoint p{3, 4};
    LDragGetLocation(p, windowless, 10, 20);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

}  // namespace
