/*
 * Stores an XML tree as heap nodes whose siblings are chained through next. Deleting a node frees
 * its child list, and so the whole subtree below it. CopyText gives each node private copies of
 * its strings. LXmlChildIterator keeps the address of the link to the current match and resumes
 * from there.
 */
#include "framework/core/LXmlNode.h"

#include <cstring>

namespace {

char* CopyText(const char* text) {
    if (!text) return nullptr;
    size_t n = strlen(text);
    char* copy = new char[n + 1];
    memcpy(copy, text, n + 1);
    return copy;
}

const char* NameOrEmpty(const LXmlNode* node) { return node->name ? node->name : ""; }

}  // namespace

LXmlNode::~LXmlNode() {
    FreeChildren();
    delete[] name;
    delete[] text;
}

void LXmlNode::FreeChildren() {
    LXmlNodeListFree(children);
    children = nullptr;
}

void LXmlNode::SetName(const char* value) {
    delete[] name;
    name = CopyText(value);
}

void LXmlNode::SetText(const char* value) {
    delete[] text;
    text = CopyText(value);
}

void LXmlNode::AppendChild(LXmlNode* child) {
    // Walking the link fields instead of the nodes lets an empty list need no special case.
    LXmlNode** slot = &children;
    while (*slot) slot = &(*slot)->next;
    *slot = child;
}

const char* LXmlNode::GetText() const {
    if (text) return text;
    if (children && children->text) return children->text;
    return "";
}

LXmlNode* LXmlNode::FindChild(const char* wanted) const {
    for (LXmlNode* child = children; child; child = child->next)
        if (strcmp(NameOrEmpty(child), wanted ? wanted : "") == 0) return child;
    return nullptr;
}

void LXmlNodeListFree(LXmlNode* list) {
    while (list) {
        // The link must be read before delete destroys the node that holds it.
        LXmlNode* next = list->next;
        delete list;
        list = next;
    }
}

bool LXmlChildIterator::SeekFrom(LXmlNode* const* from) {
    for (link = from; *link; link = &(*link)->next)
        if (strcmp(NameOrEmpty(*link), name ? name : "") == 0) return true;
    link = nullptr;
    return false;
}

bool LXmlChildIterator::Begin(const LXmlNode& node, const char* wanted) {
    // Only the pointer is kept, so wanted must outlive the walk.
    name = wanted;
    return SeekFrom(&node.children);
}

bool LXmlChildIterator::Next() {
    if (!link || !*link) return false;
    return SeekFrom(&(*link)->next);
}
