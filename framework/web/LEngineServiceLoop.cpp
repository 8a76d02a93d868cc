/*
 * Ties the engine's message and stop descriptors to the main loop and runs it until the stop
 * descriptor becomes readable.
 */
#include "framework/web/LEngineServiceLoop.h"

#include <glib-unix.h>

#include "framework/core/LMainLoop.h"
#include "framework/web/LWebletEngine.h"

namespace {

gboolean OnMessage(gint, GIOCondition, gpointer data) {
    static_cast<LWebletEngine*>(data)->HandlePendingClients();
    return G_SOURCE_CONTINUE;
}

gboolean OnStop(gint, GIOCondition, gpointer data) {
    *static_cast<bool*>(data) = true;
    LMainLoopQuit();
    return G_SOURCE_REMOVE;
}

}  // namespace

void RunServiceLoop(LWebletEngine& engine) {
    // Handles clients that signalled before the loop was watching.
    if (engine.MessageSignal().IsSignalled()) engine.HandlePendingClients();
    bool stopped = false;
    guint message = g_unix_fd_add(engine.MessageSignal().ReadFd(), G_IO_IN, OnMessage, &engine);
    guint stop = g_unix_fd_add(engine.StopDescriptor(), G_IO_IN, OnStop, &stopped);
    LMainLoopRun();
    g_source_remove(message);
    // OnStop has already removed its source by returning G_SOURCE_REMOVE; removing it again would
    // make GLib complain.
    if (!stopped) g_source_remove(stop);
}
