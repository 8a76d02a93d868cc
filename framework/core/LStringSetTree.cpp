/*
 * Links each new name as a leaf, raises the stored heights above it and then looks for nodes that
 * lean too far. Insert runs Link first and calls Rebuild on the highest leaning node; Rebuild
 * takes that subtree apart and InsertRange puts it back through Link, middle name first. Heights
 * and parent links are shared by all these steps, so a change to one link must keep both in step.
 */
#include "framework/core/LStringSetTree.h"

#include <cstring>
#include <new>

namespace {

// A rebuild starts where the heights of a node's children drift this far apart.
constexpr uint64_t kRebuildHeightDifference = 4;

using Node = LStringSetTreeNode;

// A missing child counts like a leaf. A chain of six nodes is therefore the first to trigger a
// rebuild: its top has children of heights 4 and 0.
uint64_t HeightOf(const Node* node) { return node ? node->height : 0; }

// The leaf test is needed because two missing children would otherwise give 1 instead of 0.
uint64_t ExactHeight(const Node* node) {
    if (!node->left && !node->right) return 0;
    uint64_t l = HeightOf(node->left), r = HeightOf(node->right);
    return 1 + (l > r ? l : r);
}

// The test is strict, so an equal name goes right. Find must turn the same way.
bool GoesLeft(const Node* at, const Node* node) {
    return strcmp(at->name.GetText(), node->name.GetText()) < 0;
}

Node* Leftmost(Node* node) {
    while (node->left) node = node->left;
    return node;
}

// In-order successor of a node inside the subtree under `top` (null after its last).
Node* NextWithin(Node* node, const Node* top) {
    if (node->right) return Leftmost(node->right);
    // The climb stops at `top`, whose parent may still be part of the tree; going higher would
    // pull foreign nodes into a rebuild.
    while (node != top) {
        Node* from = node;
        node = node->parent;
        if (node->left == from) return node;
    }
    return nullptr;
}

}  // namespace

// Descends from `below` (the root when null), links the node as a leaf and raises the
// heights above it; *raisedTop receives the highest node whose height was raised.
void LStringSetTree::Link(Node* below, Node* node, Node** raisedTop) {
    node->left = node->right = node->parent = nullptr;
    node->height = 0;
    *raisedTop = nullptr;
    Node* at = below ? below : root;
    if (!at) {
        root = node;
        return;
    }
    for (;;) {
        Node** slot = GoesLeft(at, node) ? &at->left : &at->right;
        if (!*slot) {
            *slot = node;
            node->parent = at;
            break;
        }
        at = *slot;
    }
    Node* child = node;
    // Stops at the first ancestor that is already tall enough, since nothing above it can change
    // then.
    for (Node* up = node->parent; up && up->height < child->height + 1; up = up->parent) {
        up->height = child->height + 1;
        *raisedTop = up;
        child = up;
    }
}

bool LStringSetTree::Insert(Node* node) {
    Node* raisedTop = nullptr;
    Link(nullptr, node, &raisedTop);
    count++;
    // No raised height means that no difference between siblings has grown, so there is nothing to
    // check.
    if (!raisedTop) return true;
    Node* highest = nullptr;
    for (Node* up = node->parent;; up = up->parent) {
        uint64_t l = HeightOf(up->left), r = HeightOf(up->right);
        // Later hits overwrite earlier ones, so one rebuild at the highest node also covers those
        // below it.
        if ((l > r ? l - r : r - l) >= kRebuildHeightDifference) highest = up;
        if (up == raisedTop) break;
    }
    return highest ? Rebuild(highest) : true;
}

bool LStringSetTree::Rebuild(Node* top) {
    size_t n = 0;
    for (Node* at = Leftmost(top); at; at = NextWithin(at, top)) n++;
    Node** nodes = new (std::nothrow) Node*[n];
    // Nothing has been unlinked yet, so the tree stays whole, only uneven.
    if (!nodes) return false;
    size_t i = 0;
    for (Node* at = Leftmost(top); at; at = NextWithin(at, top)) nodes[i++] = at;

    // The slot must be emptied before relinking: Link starts at `parent` and has to find it free.
    Node* parent = top->parent;
    if (!parent) root = nullptr;
    else if (parent->left == top) parent->left = nullptr;
    else parent->right = nullptr;
    for (i = 0; i < n; i++) {
        nodes[i]->left = nodes[i]->right = nodes[i]->parent = nullptr;
        nodes[i]->height = 0;
    }
    InsertRange(parent, nodes, 0, n);
    delete[] nodes;

    // The rebuilt subtree is usually shorter than before: give the ancestors their
    // exact heights again.
    for (Node* up = parent; up; up = up->parent) {
        uint64_t exact = ExactHeight(up);
        // An ancestor whose height stays the same leaves those above it unchanged too.
        if (exact == up->height) break;
        up->height = exact;
    }
    return true;
}

void LStringSetTree::InsertRange(Node* below, Node** nodes, size_t begin, size_t end) {
    if (begin >= end) return;
    // Six nodes are linked in the order 3, 1, 0, 2, 5, 4, which gives height 2 instead of 5.
    size_t middle = begin + (end - begin) / 2;
    Node* raisedTop;
    Link(below, nodes[middle], &raisedTop);
    InsertRange(below, nodes, begin, middle);
    InsertRange(below, nodes, middle + 1, end);
}

Node* LStringSetTree::Find(const char* name) const {
    if (!name) name = "";
    Node* at = root;
    while (at) {
        int order = strcmp(at->name.GetText(), name);
        if (order == 0) return at;
        at = order < 0 ? at->left : at->right;
    }
    return nullptr;
}

Node* LStringSetTree::First() const { return root ? Leftmost(root) : nullptr; }

// Without a right child, the successor is the first ancestor reached from its left side.
Node* LStringSetTree::Next(Node* node) {
    if (node->right) return Leftmost(node->right);
    for (Node* up = node->parent; up; up = up->parent) {
        if (up->left == node) return up;
        node = up;
    }
    return nullptr;
}

void LStringSetTree::DeleteAll() {
    // Children first, without recursion: unlink one leaf at a time.
    Node* at = root;
    while (at) {
        if (at->left) { at = at->left; continue; }
        if (at->right) { at = at->right; continue; }
        Node* parent = at->parent;
        // Clearing the link makes the parent look childless on that side, so the descent does not
        // enter freed memory.
        if (parent) (parent->left == at ? parent->left : parent->right) = nullptr;
        delete at;
        at = parent;
    }
    root = nullptr;
    count = 0;
}
