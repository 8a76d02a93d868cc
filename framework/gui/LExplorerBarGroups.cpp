#include "framework/gui/LExplorerBar.h"

void LExplorerBar::FreeGroupList(std::vector<Topic>& list) {
    while (!list.empty()) {
        Topic& topic = list.back();
        topic.disclosure.reset();
        topic.items.clear();
        list.pop_back();
    }
}
