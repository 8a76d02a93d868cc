/*
 * Holds the one shared hook table, created on first use.
 */
#include "app/lists/RecurringListHooks.h"

LRecurringListHooks& RecurringListHooks() {
    static LRecurringListHooks hooks;
    return hooks;
}
