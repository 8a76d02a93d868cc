#pragma once
// The desktop's part when a folder of the businesses' records may be changed by another
// local user, or was moved away from its name by one: it says which folder, why and what
// lies in it (and where the user's own records lie), and offers, with one question, to
// make the folders the user's alone. Main thread.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

enum class LBusinessFoldersAnswer {
    Sound,       // every folder is the user's alone, already or now
    Declined,    // the user chose not to: what fails stays unread
    NotAllMade,  // some could not be made private (said)
    // The business's own folder is not where it belongs and was not put back (said,
    // with where the user's records lie): it cannot be opened, nor made anew.
    BusinessNotFound,
};

// The question, and what the user agreed to. A running engine starts its web server
// again once all is sound. atStart: the program ends after BusinessNotFound, and says so.
LBusinessFoldersAnswer BusinessFoldersOfferPrivate(uint64_t ownerView, bool atStart = false);
// What a window open while the question is answered does once the folders were looked
// at again (made private, wholly or in part): a window that showed what the store refused
// shows the records now, or keeps from writing what it never read. Added in a window's
// OnInit and removed in its OnDestroy; called on the main thread after the question.
using BusinessFoldersWatcher = void (*)(void* context);
void BusinessFoldersAddWatcher(BusinessFoldersWatcher watcher, void* context);
void BusinessFoldersRemoveWatcher(BusinessFoldersWatcher watcher, void* context);
// The question's heading and the title of the button that agrees.
extern const char* const kBusinessFoldersOfferHeading;
extern const char* const kBusinessFoldersMakePrivate;

// The web access page's two lines while a folder fails (both empty when none does): why
// the web server does not start (kBusinessFoldersWebLine), and the first folder with its
// fault.
void BusinessFoldersWebLines(LStringLongTemplate<char>& first, LStringLongTemplate<char>& second);
extern const char* const kBusinessFoldersWebLine;
