// Attaching a window's cell-editor handlers to its list.
#include <vector>

#include "framework/gui/LListViewControl.h"
#include "framework/gui/LListViewExtColumnHandler.h"
#include "framework/gui/LListViewLabelEditHandler.h"
#include "framework/gui/LVExtCol.h"
#include "framework/gui/LWindow.h"

// Attach sets manager, so a handler that was never attached has nothing to undo. The
// extended-column handler's default destructor ends up here too.
LListViewDropDownHandler::~LListViewDropDownHandler() {
    if (manager) manager->forgetHandler(this);
}

LListViewLabelEditHandler::~LListViewLabelEditHandler() {
    if (manager) manager->forgetHandler(this);
}

// A null handler, window or list returns before anything is changed, so an earlier attachment
// stays in force.
void LListViewDropDownHandler::Attach(LListViewDropDownHandler* handler, LWindow* window, int id,
                                      const LVDropDownCol* columns) {
    LListViewControl* list = window ? window->GetListView(id) : nullptr;
    if (!handler || !list) return;
    handler->manager = list;
    list->setDropDownHandler(handler);
    list->setDropDownColumns(columns);
}

void LListViewDropDownHandler::ClearOpenedList() {
    if (manager) manager->clearOpenedPullDown();
}

void LListViewExtColumnHandler::Attach(LListViewExtColumnHandler* handler, LWindow* window, int id,
                                       const LVExtCol* columns) {
    LListViewControl* list = window ? window->GetListView(id) : nullptr;
    if (!handler || !list) return;
    // This is the inherited field, the one the base destructor and ClearOpenedList use.
    handler->manager = list;
    list->setExtColumnsHandler(handler);
    list->setExtColumns(columns);
}

void LListViewExtColumnHandler::AttachDropDownColumns(LListViewExtColumnHandler* handler, LWindow* window, int id,
                                                      const LVExtCol* columns) {
    if (!columns) return;
    std::vector<LVDropDownCol> dropDowns;
    // The array ends at the first negative column, so even an empty one needs that closing entry.
    for (const LVExtCol* c = columns; c->column >= 0; c++)
        if (c->kind == kLVExtPullDown || c->kind == kLVExtComboBox) dropDowns.push_back({c->column, false});
    // With no such column the list's present drop-down handler is left alone.
    if (dropDowns.empty()) return;
    // Attach takes no count, so the copy needs its own end mark: columns 0 and 2 go on as 0, 2,
    // -1. The vector lives only until this method returns.
    dropDowns.push_back({-1, false});
    LListViewDropDownHandler::Attach(handler, window, id, dropDowns.data());
}

void LListViewExtColumnHandler::ShowExtControl(LWindow* window, int listId, int row, int column, bool click) {
    if (LListViewControl* list = window ? window->GetListView(listId) : nullptr)
        list->showExtControlForRow(row, column, click);
}
