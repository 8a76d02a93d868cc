/*
 * Links a handler and its list by a pointer on each side; Detach clears the list's pointer only
 * while it still names this handler, leaving a later one installed.
 */
#include "framework/gui/LListViewDragHandler.h"

#include "framework/gui/LListViewControl.h"
#include "framework/gui/LWindow.h"

LListViewDragHandler::~LListViewDragHandler() { Detach(); }

void LListViewDragHandler::Attach(LWindow* window, int id) {
    Detach();
    manager = window ? window->GetListView(id) : nullptr;
    if (!manager) return;
    listId = id;
    manager->setLvDragHandler(this);
}

void LListViewDragHandler::Detach() {
    listId = -1;
    if (manager && manager->lvDragHandler() == this) manager->setLvDragHandler(nullptr);
    manager = nullptr;
}
