#pragma once
// Told when the user begins and ends editing a list's own editable text (the lists made
// editable by their flags, column 0). No window of the program installs one today; the
// list works without it. Owned by the window; forgotten by the list when it goes.
class LListViewControl;

class LListViewLabelEditHandler {
public:
    LListViewLabelEditHandler() = default;
    virtual ~LListViewLabelEditHandler();
    LListViewLabelEditHandler(const LListViewLabelEditHandler&) = delete;
    LListViewLabelEditHandler& operator=(const LListViewLabelEditHandler&) = delete;

    virtual void OnBeginEdit(int listId) {}
    virtual void OnEndEdit(int listId, const char* text) {}

    LListViewControl* manager = nullptr;
};
