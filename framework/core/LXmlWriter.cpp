/*
 * Turns a node tree into XML text appended to out, recursing through LXmlWriteNode. An element
 * with child elements is spread over indented lines, one with only text stays on one line, and one
 * with neither closes itself. Attribute values and text pass through LXmlAppendEscaped, while
 * comments, character data and declarations are written as stored. A negative depth means inline
 * writing without indentation.
 */
#include "framework/core/LXmlWriter.h"

#include <cstring>

#include "framework/core/LXmlNode.h"

namespace {

bool IsBlankByte(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool HasVisibleText(const char* text) {
    for (; text && *text; text++)
        if (!IsBlankByte(*text)) return true;
    return false;
}

void Indent(LStringLongTemplate<char>& out, int depth) {
    // A negative depth writes no tabs, so inline callers need no test of their own.
    for (int i = 0; i < depth; i++) out.AppendChar('\t');
}

void WriteAttribute(LStringLongTemplate<char>& out, const char* name, const char* value) {
    out.AppendChar(' ');
    out.Append(name);
    out.Append("=\"");
    LXmlAppendEscaped(out, value);
    out.AppendChar('"');
}

// Visits left subtree, node, right subtree, which gives the tree's sorted order. skipVersion
// leaves out the version that the XML declaration has already written.
void WriteAttributesInOrder(LStringLongTemplate<char>& out, const LStringTreeMap::Node* node, bool skipVersion) {
    if (!node) return;
    WriteAttributesInOrder(out, node->left, skipVersion);
    const char* name = node->name.GetText();
    if (!(skipVersion && strcmp(name, "version") == 0))
        WriteAttribute(out, name, node->value ? node->value->GetText() : "");
    WriteAttributesInOrder(out, node->right, skipVersion);
}

// Writes text line by line so that CR, LF and their pairs all come out as LF: "a\r\nb" becomes two
// lines, while "a\n\nb" keeps its empty line. Blank text writes nothing.
void WriteText(LStringLongTemplate<char>& out, const char* text) {
    if (!HasVisibleText(text)) return;
    LStringLongTemplate<char> line;
    const char* p = text;
    while (*p) {
        const char* end = p;
        while (*end && *end != '\r' && *end != '\n') end++;
        line.Empty();
        line.Append(p, end - p);
        LXmlAppendEscaped(out, line.GetText());
        if (!*end) break;
        out.AppendChar('\n');
        char pair = *end == '\r' ? '\n' : '\r';
        p = end + 1;
        if (*p == pair) p++;
    }
}

// Null marks an ordinary element or a processing instruction, which LXmlWriteNode then writes with
// attributes and children.
const char* SpecialTerminator(const char* name) {
    if (strcmp(name, "!--") == 0) return "-->";
    if (strcmp(name, "![CDATA[") == 0) return "]]>";
    return name[0] == '!' ? ">" : nullptr;
}

}  // namespace

// Copies the stretches between special bytes in one piece: "a<b" appends "a", "&lt;" and then the
// rest "b". Null text appends nothing. The apostrophe can stay because attributes are written in
// double quotes.
void LXmlAppendEscaped(LStringLongTemplate<char>& out, const char* text) {
    const char* run = text;
    for (const char* p = text; p && *p; p++) {
        const char* entity = nullptr;
        switch (*p) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        out.Append(run, p - run);
        out.Append(entity);
        run = p + 1;
    }
    if (run) out.Append(run);
}

void LXmlWriteNode(const LXmlNode& node, LStringLongTemplate<char>& out, int depth) {
    bool inline_ = depth < 0;
    if (!node.name) {
        if (node.text) {
            WriteText(out, node.text);
        } else {  // an unnamed root: its children are the document
            // The root writes no tag, so its children keep its depth.
            for (const LXmlNode* child = node.children; child; child = child->next) LXmlWriteNode(*child, out, depth);
        }
        return;
    }
    Indent(out, depth);
    out.AppendChar('<');
    out.Append(node.name);

    if (const char* terminator = SpecialTerminator(node.name)) {
        // No escaping here, since the reader stores this content without expanding entities.
        for (const LXmlNode* child = node.children; child; child = child->next)
            if (child->text) out.Append(child->text);
        out.Append(terminator);
        if (!inline_) out.AppendChar('\n');
        return;
    }

    // XML requires version to come first in the declaration, whatever place the sorted attributes
    // would give it.
    bool declaration = strcmp(node.name, "?xml") == 0;
    if (declaration) {
        const LStringTreeMap::Node* version = node.attributes.Find("version");
        if (version && version->value && !version->value->IsEmpty())
            WriteAttribute(out, "version", version->value->GetText());
    }
    WriteAttributesInOrder(out, node.attributes.root, declaration);

    bool hasElements = false, hasText = false;
    for (const LXmlNode* child = node.children; child; child = child->next) {
        // Blank text does not count, so an element holding only whitespace is written as
        // self-closing.
        if (child->name) hasElements = true;
        else if (HasVisibleText(child->text)) hasText = true;
    }
    if (hasElements) {
        out.AppendChar('>');
        if (!inline_) out.AppendChar('\n');
        for (const LXmlNode* child = node.children; child; child = child->next)
            LXmlWriteNode(*child, out, inline_ ? -1 : depth + 1);
        Indent(out, depth);
    } else if (hasText) {
        out.AppendChar('>');
        for (const LXmlNode* child = node.children; child; child = child->next) LXmlWriteNode(*child, out, -1);
    } else {
        out.Append(node.name[0] == '?' ? "?>" : "/>");
        if (!inline_) out.AppendChar('\n');
        return;
    }
    out.Append("</");
    out.Append(node.name);
    out.Append(">\n");
}
