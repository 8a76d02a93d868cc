#pragma once
// The request registry: request paths (the decoded path without its leading '/', ""
// for the main page) to the functions that answer them. Filled before the listener
// starts and only read while connections run, so it has no lock: register only while
// no listener runs.
#include "framework/core/LStringSetTree.h"

struct LWebRequest;

using LWebHandler = void (*)(LWebRequest& request);

// Who may reach a path. The connection makes the check before the handler runs, so a
// handler that forgets its own can never hand a document to a stale or foreign session.
enum LWebAccessLevel : int {
    kWebAccessOpen = 0,      // anyone (logon, logoff, the password pages, static helpers)
    kWebAccessAccount = 1,   // a session of an existing, enabled account (choosing the business)
    kWebAccessBusiness = 2,  // that, and a chosen business the account may open
    // The same for a request handler without a page of its own (a deletion, a download,
    // a page script's question): a request without a session is answered with the
    // session-expired page, not the logon page a page script cannot show.
    kWebAccessBusinessRequest = 3,
};

struct LWebHandlerEntry : LStringSetTreeNode {
    LWebHandlerEntry(const char* name, LWebHandler handlerFunction, bool load)
        : LStringSetTreeNode(name), handler(handlerFunction), loadSession(load) {}
    LWebHandler handler;
    // The connection loads the session named by the cookie before calling the handler.
    bool loadSession;
    int access = kWebAccessOpen;
};

// Adds an entry; registering a name again replaces its handler, so the application's
// handlers take over names the framework registered first.
void LWebRegisterHandler(const char* name, LWebHandler handler, bool loadSession, int access = kWebAccessOpen);
// The entry whose name equals the request's path (exact, case-sensitive), or null.
// GET and POST look up the same map; readBody tells the caller to read the body.
const LWebHandlerEntry* LWebFindHandler(const LWebRequest& request, int method, bool* readBody);
const LWebHandlerEntry* LWebFindHandlerByName(const char* name);
// Test seam: the tests walk every registered path through it to try each one's access
// rule, and the browser tests' helper lists them.
void LWebForEachHandler(void (*visit)(const LWebHandlerEntry& entry, void* context), void* context);
// Test seam: the tests empty the registry between cases.
void LWebRegistryReset();
