#pragma once
// A node of the XML tree: an element (name set, text null) or a text node (text set,
// name null). Comments, character data and the document type are elements named
// "!--", "![CDATA[" and "!DOCTYPE" with one text child; processing instructions are
// elements whose name begins with '?'. A document is an unnamed root whose children
// are the top-level nodes. The tree belongs to whoever holds the root.
#include "framework/core/LStringTreeMap.h"

class LXmlNode {
public:
    LXmlNode() = default;
    ~LXmlNode();
    LXmlNode(const LXmlNode&) = delete;
    LXmlNode& operator=(const LXmlNode&) = delete;

    // Own text; else the text of the first child; else "".
    const char* GetText() const;
    // First child whose name equals name byte for byte (text nodes compare as "").
    LXmlNode* FindChild(const char* name) const;

    // Takes over an owned copy of the text; null stays null.
    void SetName(const char* text);
    void SetText(const char* text);
    // Appends a node (which the list then owns) at the end of the children.
    void AppendChild(LXmlNode* child);
    void FreeChildren();

    LXmlNode* next = nullptr;
    bool preserveSpace = false;
    LStringTreeMap attributes;
    LXmlNode* children = nullptr;
    char* name = nullptr;
    char* text = nullptr;
};

// Frees every node of a sibling list with its name, text, attributes and children.
void LXmlNodeListFree(LXmlNode* list);

// Walks the children of a node that carry one name:
//   for (bool ok = it.Begin(node, "Item"); ok; ok = it.Next()) use(it.Current());
class LXmlChildIterator {
public:
    bool Begin(const LXmlNode& node, const char* name);
    bool Next();
    LXmlNode* Current() const { return link ? *link : nullptr; }

    // The link field that points at the current match (null before Begin or at the end).
    LXmlNode* const* link = nullptr;
    const char* name = nullptr;

private:
    bool SeekFrom(LXmlNode* const* from);
};
