#pragma once
// The request registry: request paths (the decoded path without its leading '/', ""
// for the main page) to the functions that answer them. Filled before the listener
// starts and only read while connections run, so it has no lock: register only while
// no listener runs.
#include "framework/core/LStringSetTree.h"

struct LWebRequest;

using LWebHandler = void (*)(LWebRequest& request);

struct LWebHandlerEntry : LStringSetTreeNode {
    LWebHandlerEntry(const char* name, LWebHandler handlerFunction, bool load)
        : LStringSetTreeNode(name), handler(handlerFunction), loadSession(load) {}
    LWebHandler handler;
    // The connection loads the session named by the cookie before calling the handler.
    bool loadSession;
};

// Adds an entry; registering a name again replaces its handler, so the application's
// handlers take over names the framework registered first.
void LWebRegisterHandler(const char* name, LWebHandler handler, bool loadSession);
// The entry whose name equals the request's path (exact, case-sensitive), or null.
// GET and POST look up the same map; readBody tells the caller to read the body.
const LWebHandlerEntry* LWebFindHandler(const LWebRequest& request, int method, bool* readBody);
const LWebHandlerEntry* LWebFindHandlerByName(const char* name);
// Tests only: empties the registry.
void LWebRegistryReset();
