#pragma once
// A document list under test: runs ready once the first fill is on screen, then closes;
// reads a column, finds a row by its number, and clicks rows as a user does.
#include <gdk/gdk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/gui/LListWindow.h"
#include "framework/platform/LRectangle.h"
#include "support/window/WindowTestSupport.h"

template <typename Window>
struct DocumentListProbe : Window {
    using Window::Window;
    std::function<void(DocumentListProbe*)> ready;
    void OnWindowReady() override {
        windowtest::PumpUntil(
            [&] { return this->rowCount > 0 || this->GetPart(0).text != std::string(kListWindowBanner); }, 5000);
        if (ready) ready(this);
        if (this->IsAlive() && !this->IsDestroying()) this->EndDialog(kCommandCancel);
    }
    int List() const { return this->kind.listId; }
    std::vector<std::string> Column(int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < this->GetListViewRowCount(List()); row++) {
            char cell[260];
            cells.push_back(this->GetListViewItemText(List(), row, column, cell));
        }
        return cells;
    }
    int RowOf(const char* number) {
        for (int row = 0; row < this->GetListViewRowCount(List()); row++) {
            char cell[260];
            if (std::string(this->GetListViewItemText(List(), row, this->kind.idColumn, cell)) == number) return row;
        }
        return -1;
    }
    // A click on the row's first cell, with Ctrl to add it to the selection.
    void Click(const char* number, bool add) {
        LRectangle cell;
        this->GetListViewCellRect(List(), RowOf(number), 0, &cell);
        int x = 0, y = 0, w = 0, h = 0;
        this->GetControlRect(List(), &x, &y, &w, &h);
        windowtest::ClickAt(this, x + cell.left + 10, y + cell.top + (cell.bottom - cell.top) / 2 + 24, 1, 1,
                            add ? GDK_CONTROL_MASK : 0);
        windowtest::PumpUntilIdle();
    }
    // Selects the rows of numbers with the pointer and waits for the selection.
    void SelectRows(std::initializer_list<const char*> numbers) {
        bool add = false;
        for (const char* number : numbers) Click(number, std::exchange(add, true));
        windowtest::PumpUntil([&] { return this->GetListViewSelectedCount(List()) == int(numbers.size()); }, 3000);
        this->SendCommandToSelf(1022);
    }
};
