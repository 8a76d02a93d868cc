#pragma once
// What an editor of a record (a window or a web page) says when its save finds the
// record changed by someone else since it was loaded: the save stored nothing.
constexpr const char* kRecordChangedMessage =
    "この記録は他のユーザーによって変更されました。最新の内容を読み込んでから、もう一度変更してください。";
