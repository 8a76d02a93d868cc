/*
 * Empties a file job record for reuse.
 */
#include "framework/web/LFileJob.h"

#include <cstdlib>

void FileJobReset(LFileJob& job) {
    job.firstText[0] = job.secondText[0] = job.thirdText[0] = job.folder[0] = 0;
    job.kind = kFileJobResetKind;
    job.flag = 0;
    // A reference, so each list head itself ends up null.
    for (LFileJobNode*& head : job.lists) {
        while (head) {
            LFileJobNode* node = head;
            head = node->next;
            free(node);
        }
    }
}
