/*
 * Matches the first argument exactly, case included, and writes reply and result code together; an
 * unknown command leaves both untouched for the next handler.
 */
#include "framework/web/LApiCommandLine.h"

#include <cstdio>
#include <cstring>

bool HandleApiCommandLine(int argc, const char* const* argv, char* reply, int* result) {
    // An empty command line counts as handled, which also keeps argv[0] from being read.
    if (argc <= 0) {
        snprintf(reply, kApiReplySize, "%s", "コマンドが指定されていません。");
        *result = -2;
        return true;
    }
    if (strcmp(argv[0], "-version") == 0) {
        snprintf(reply, kApiReplySize, "%s", "12.17");
        *result = 0;
        return true;
    }
    if (strcmp(argv[0], "-testapi") == 0) {
        if (argc >= 2) {
            snprintf(reply, kApiReplySize, "APIテスト完了[%s]。", argv[1]);
            *result = 0;
        } else {
            snprintf(reply, kApiReplySize, "%s", "APIテスト失敗（データ無し）。");
            *result = -1;
        }
        return true;
    }
    return false;
}
