#include "framework/web/LWebRegistry.h"

#include "framework/web/LWebRequest.h"

namespace {

LStringSetTree& Registry() {
    static LStringSetTree registry;
    return registry;
}

}  // namespace

void LWebRegisterHandler(const char* name, LWebHandler handler, bool loadSession, int access) {
    if (!name || !handler) return;
    LStringSetTree& registry = Registry();
    // Every node of this tree is a handler entry (only this file inserts).
    if (auto* existing = static_cast<LWebHandlerEntry*>(registry.Find(name))) {
        existing->handler = handler;
        existing->loadSession = loadSession;
        existing->access = access;
        return;
    }
    auto* entry = new LWebHandlerEntry(name, handler, loadSession);
    entry->access = access;
    registry.Insert(entry);
}

const LWebHandlerEntry* LWebFindHandlerByName(const char* name) {
    return static_cast<const LWebHandlerEntry*>(Registry().Find(name ? name : ""));
}

const LWebHandlerEntry* LWebFindHandler(const LWebRequest& request, int method, bool* readBody) {
    const LWebHandlerEntry* entry = LWebFindHandlerByName(request.path);
    if (readBody) *readBody = entry != nullptr;
    return entry;
}

void LWebForEachHandler(void (*visit)(const LWebHandlerEntry& entry, void* context), void* context) {
    for (LStringSetTreeNode* node = Registry().First(); node; node = LStringSetTree::Next(node))
        visit(*static_cast<const LWebHandlerEntry*>(node), context);
}

void LWebRegistryReset() { Registry().DeleteAll(); }
