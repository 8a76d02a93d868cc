#pragma once
// What a record's name or code may hold, the same in windows and web pages. A name
// becomes a file name, a CSV cell and a page's text: a control character (a line
// break, a tab, NUL) would cut or split it in each of those. Any thread.

// Shown beside the name that holds one.
constexpr char kRecordNameControlMessage[] = "名前やコードに制御文字（改行、タブなど）は使えません。";

// True when the UTF-8 text holds a C0 control, DEL or a C1 control (U+0080–U+009F).
bool RecordNameHasControlCharacter(const char* text);
