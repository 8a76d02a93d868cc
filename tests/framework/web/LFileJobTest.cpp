// Resetting a file job record frees its lists and keeps the archive path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "framework/web/LFileJob.h"

// Fills a record and hangs one to four nodes on its four lists, resets it once, then checks which
// fields are cleared and which keep their values.
TEST(FileJobTest, ResetFreesListsAndKeepsPathOptionAndExtraByte) {
    LFileJob job;
    strcpy(job.firstText, "a");
    strcpy(job.folder, "/tmp/x");
    strcpy(job.path, "/tmp/x/archive.zip");
    job.kind = 3;
    job.flag = 1;
    job.option = 9;
    job.extraByte = 4;
    for (int list = 0; list < 4; list++)
        for (int i = 0; i < list + 1; i++) {
            // The test does not free these nodes itself: the reset takes them over.
            LFileJobNode* node = static_cast<LFileJobNode*>(malloc(sizeof(LFileJobNode) + 16));
            node->next = job.lists[list];
            job.lists[list] = node;
        }
    FileJobReset(job);
    EXPECT_STREQ(job.firstText, "");
    EXPECT_STREQ(job.folder, "");
    EXPECT_STREQ(job.path, "/tmp/x/archive.zip");
    // The reset value is 55, so zero-filling the record would fail here.
    EXPECT_EQ(job.kind, 55);
    EXPECT_EQ(job.flag, 0);
    EXPECT_EQ(job.option, 9);
    EXPECT_EQ(job.extraByte, 4);
    for (LFileJobNode* head : job.lists) EXPECT_EQ(head, nullptr);
}
