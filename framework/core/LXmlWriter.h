#pragma once
// Turns an XML tree back into text: tab-indented when depth >= 0, inline when depth
// is -1. Attributes come in ascending name order ("version" first for "?xml").
#include "framework/core/LStringLongTemplate.h"

class LXmlNode;

void LXmlWriteNode(const LXmlNode& node, LStringLongTemplate<char>& out, int depth);
// Appends text with '&', '<', '>' and '"' written as entities.
void LXmlAppendEscaped(LStringLongTemplate<char>& out, const char* text);
