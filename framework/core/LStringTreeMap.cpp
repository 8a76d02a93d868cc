/*
 * Keeps name and value pairs in a red-black tree and walks them in name order. InsertNode and
 * Remove first make the plain search-tree change, then InsertFixup or RemoveFixup repaints and
 * rotates until no red node has a red parent and every path down holds equally many black nodes.
 * Set and InsertNew both end in InsertNode. Parent links carry the walks, the repairs and the
 * freeing, so each relinking step has to update them as well.
 */
#include "framework/core/LStringTreeMap.h"

#include <cstring>

#include "framework/core/LTextEscape.h"

namespace {

using Node = LStringTreeMapNode;

// A missing child counts as black, which lets the repair code test children without a null check.
bool IsRed(const Node* node) { return node && node->red; }

Node* Leftmost(Node* node) {
    while (node->left) node = node->left;
    return node;
}

void FreeNode(Node* node) {
    delete node->value;
    delete node;
}

}  // namespace

int LStringTreeMap::CompareName(const Node* node, const char* name) {
    return strcmp(node->name.GetText(), name ? name : "");
}

Node* LStringTreeMap::Find(const char* name) const {
    Node* at = root;
    while (at) {
        int order = CompareName(at, name);
        if (order == 0) return at;
        at = order > 0 ? at->left : at->right;
    }
    return nullptr;
}

// The result points into the tree's own text unless it is the fallback, so replacing or removing
// the pair ends its life.
const char* LStringTreeMap::Get(const char* name, const char* fallback) const {
    Node* node = Find(name);
    return node && node->value ? node->value->GetText() : fallback;
}

void LStringTreeMap::Set(const char* name, LStringLongTemplate<char>* value) {
    if (Node* node = Find(name)) {
        // Handing in the value already stored must not free it, or the node would keep a dangling
        // pointer.
        if (node->value != value) delete node->value;
        node->value = value;
        return;
    }
    InsertNew(name, value);
}

void LStringTreeMap::SetText(const char* name, const char* text) {
    Set(name, new LStringLongTemplate<char>(text));
}

void LStringTreeMap::InsertNew(const char* name, LStringLongTemplate<char>* value) {
    Node* node = new Node;
    node->name.SetText(name);
    node->value = value;
    InsertNode(node);
}

// Needs a right child. That child y moves up, and its left subtree, which lies between x and y in
// order, becomes x's right one, so the in-order sequence stays the same.
void LStringTreeMap::RotateLeft(Node* x) {
    Node* y = x->right;
    x->right = y->left;
    if (y->left) y->left->parent = x;
    y->parent = x->parent;
    if (!x->parent) root = y;
    else if (x == x->parent->left) x->parent->left = y;
    else x->parent->right = y;
    y->left = x;
    x->parent = y;
}

// Mirror image of RotateLeft; x needs a left child.
void LStringTreeMap::RotateRight(Node* x) {
    Node* y = x->left;
    x->left = y->right;
    if (y->right) y->right->parent = x;
    y->parent = x->parent;
    if (!x->parent) root = y;
    else if (x == x->parent->right) x->parent->right = y;
    else x->parent->left = y;
    y->right = x;
    x->parent = y;
}

void LStringTreeMap::InsertNode(Node* node) {
    node->left = node->right = node->parent = nullptr;
    // A red leaf adds no black node to its path, so the only rule it can break is that of a red
    // node below a red parent.
    node->red = 1;
    if (!root) {
        root = node;
        node->red = 0;
        return;
    }
    const char* name = node->name.GetText();
    Node* at = root;
    for (;;) {
        // Equal names go right, so the one inserted first stays nearer the root.
        Node** slot = CompareName(at, name) <= 0 ? &at->right : &at->left;
        if (!*slot) {
            *slot = node;
            node->parent = at;
            break;
        }
        at = *slot;
    }
    InsertFixup(node);
}

// On each pass node is red, and the pair of node and its parent is the only possible breach.
void LStringTreeMap::InsertFixup(Node* node) {
    while (node != root && IsRed(node->parent)) {
        Node* parent = node->parent;
        Node* grand = parent->parent;  // a red parent is never the root
        if (parent == grand->left) {
            Node* uncle = grand->right;
            // With a red uncle, the grandparent's black moves down to both its children. Black
            // counts stay equal, but the now red grandparent may clash with its own parent, so the
            // check goes on from there.
            if (IsRed(uncle)) {
                parent->red = uncle->red = 0;
                grand->red = 1;
                node = grand;
                continue;
            }
            // An inner node is first turned outward, since one rotation at the grandparent only
            // mends an outer one. Inserting "c", "a", "b" gets here: "b" rises above "a", then
            // above "c", and ends as the black root with two red children.
            if (node == parent->right) {
                node = parent;
                RotateLeft(node);
                parent = node->parent;
            }
            parent->red = 0;
            grand->red = 1;
            RotateRight(grand);
        } else {
            // Same cases as above with left and right exchanged.
            Node* uncle = grand->left;
            if (IsRed(uncle)) {
                parent->red = uncle->red = 0;
                grand->red = 1;
                node = grand;
                continue;
            }
            if (node == parent->left) {
                node = parent;
                RotateRight(node);
                parent = node->parent;
            }
            parent->red = 0;
            grand->red = 1;
            RotateLeft(grand);
        }
    }
    // The climb may have left the root red. Painting it black adds one to every path alike.
    root->red = 0;
    root->parent = nullptr;
}

// Changes only the link from above. The children of u and v are left to the caller, and u keeps
// its old links.
void LStringTreeMap::Transplant(Node* u, Node* v) {
    if (!u->parent) root = v;
    else if (u == u->parent->left) u->parent->left = v;
    else u->parent->right = v;
    if (v) v->parent = u->parent;
}

void LStringTreeMap::Remove(Node* node) {
    if (!node) return;
    Node* x;
    Node* xParent;
    // Records the colour that disappears from the tree's structure, which is the successor's when
    // the node has two children.
    int splicedRed = node->red;
    if (!node->left) {
        x = node->right;
        xParent = node->parent;
        Transplant(node, node->right);
    } else if (!node->right) {
        x = node->left;
        xParent = node->parent;
        Transplant(node, node->left);
    } else {
        // The leftmost node of the right subtree takes the node's place, links and colour.
        Node* y = Leftmost(node->right);
        splicedRed = y->red;
        x = y->right;
        // The successor is the node's own right child, so it keeps its right subtree and becomes
        // the parent of x.
        if (y->parent == node) {
            xParent = y;
        } else {
            xParent = y->parent;
            Transplant(y, y->right);
            y->right = node->right;
            y->right->parent = y;
        }
        // The successor is relinked, not copied, so pointers to the other nodes stay valid.
        Transplant(node, y);
        y->left = node->left;
        y->left->parent = y;
        y->red = node->red;
    }
    // Losing a red node changes no black count; losing a black one leaves the paths through x one
    // short.
    if (!splicedRed) RemoveFixup(x, xParent);
    FreeNode(node);
}

// x may be empty: xParent then says where the missing black is.
void LStringTreeMap::RemoveFixup(Node* x, Node* xParent) {
    // Paths through x lack one black node. A red x ends the loop and is painted black below, which
    // makes up for it. When the last node is removed, x and root are both null and the loop does
    // not start.
    while (x != root && !IsRed(x)) {
        if (x == xParent->left) {
            // The sibling exists, because its side holds at least one black node more than the
            // side of x.
            Node* w = xParent->right;
            // A red sibling is rotated up so that x gets a black one, which the cases below need.
            if (IsRed(w)) {
                w->red = 0;
                xParent->red = 1;
                RotateLeft(xParent);
                w = xParent->right;
            }
            // Painting the sibling red shortens its side too, so the shortage moves up to the
            // parent.
            if (!IsRed(w->left) && !IsRed(w->right)) {
                w->red = 1;
                x = xParent;
                xParent = x->parent;
            } else {
                // The red child is on the near side; this rotation brings it to the far side,
                // where the last step needs it.
                if (!IsRed(w->right)) {
                    w->left->red = 0;
                    w->red = 1;
                    RotateRight(w);
                    w = xParent->right;
                }
                w->red = xParent->red;
                xParent->red = 0;
                if (w->right) w->right->red = 0;
                RotateLeft(xParent);
                // The rotation has given the side of x its missing black node, so setting x to
                // root ends the loop.
                x = root;
                xParent = nullptr;
            }
        } else {
            // Same cases with left and right exchanged.
            Node* w = xParent->left;
            if (IsRed(w)) {
                w->red = 0;
                xParent->red = 1;
                RotateRight(xParent);
                w = xParent->left;
            }
            if (!IsRed(w->left) && !IsRed(w->right)) {
                w->red = 1;
                x = xParent;
                xParent = x->parent;
            } else {
                if (!IsRed(w->left)) {
                    w->right->red = 0;
                    w->red = 1;
                    RotateLeft(w);
                    w = xParent->left;
                }
                w->red = xParent->red;
                xParent->red = 0;
                if (w->left) w->left->red = 0;
                RotateRight(xParent);
                x = root;
                xParent = nullptr;
            }
        }
    }
    if (x) x->red = 0;
}

void LStringTreeMap::FreeNodes(Node* node) {
    // Children first, without recursion: free one leaf at a time.
    Node* at = node;
    while (at) {
        if (at->left) { at = at->left; continue; }
        if (at->right) { at = at->right; continue; }
        Node* parent = at->parent;
        // The top of the subtree ends the walk, and its parent link is not followed, so nodes
        // above are left alone.
        bool last = at == node;
        if (!last) (parent->left == at ? parent->left : parent->right) = nullptr;
        FreeNode(at);
        at = last ? nullptr : parent;
    }
}

void LStringTreeMap::Clear() {
    FreeNodes(root);
    root = nullptr;
}

Node* LStringTreeMap::First() const { return root ? Leftmost(root) : nullptr; }

// Remove frees its node, so a walk that removes has to fetch the next one beforehand.
Node* LStringTreeMap::Next(Node* node) {
    if (node->right) return Leftmost(node->right);
    for (Node* up = node->parent; up; up = up->parent) {
        if (up->left == node) return up;
        node = up;
    }
    return nullptr;
}

// Walks the whole tree on each call, as no count is stored.
size_t LStringTreeMap::Count() const {
    size_t n = 0;
    for (Node* at = First(); at; at = Next(at)) n++;
    return n;
}

namespace {

void AppendUrlEncoded(LStringLongTemplate<char>& out, const char* text) {
    for (const char* p = text; *p; p++) LStringAppendUrlEncodedChar(out, (unsigned char)*p);
}

}  // namespace

// Text already in `out` is kept, and no '&' is put between it and the first pair. A null value
// leaves nothing after its '='.
void LStringTreeMap::ToQueryString(LStringLongTemplate<char>& out) const {
    bool first = true;
    for (Node* node = First(); node; node = Next(node)) {
        if (!first) out.AppendChar('&');
        first = false;
        AppendUrlEncoded(out, node->name.GetText());
        out.AppendChar('=');
        AppendUrlEncoded(out, node->value ? node->value->GetText() : "");
    }
    // Byte-wise growth leaves the NUL to the caller, so it is written once here.
    out.Terminate();
}
