#pragma once
// The escapes the list table writes with, in bulk: a run of bytes that needs no escape
// is copied at once instead of byte by byte. Each gives exactly the formatter's output
// for the same conversion, so rows written either way read the same. Any thread.
#include "framework/core/LStringLongTemplate.h"

// As the formatter's %H: & < > " ' as entities; line breaks as "<br>" and "<p>".
void WebListAppendHtml(LStringLongTemplate<char>& out, const char* text);
// As the formatter's %U: every byte but 0-9 A-Z a-z ! - . _ ~ as "%XX".
void WebListAppendUrl(LStringLongTemplate<char>& out, const char* text);
// What an icon link cell writes after its address: the picture with its title, and
// the link's end.
void WebListAppendIconLinkTail(LStringLongTemplate<char>& out, const char* icon, const char* title);
