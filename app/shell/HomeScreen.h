#pragma once
// The home screen of the main window as data and rules: the explorer bar's topics and
// links, the two layouts of the home diagram, which record-list links show, which
// diagram blocks are greyed, which to-do items are left and which notice the info bar
// offers. Nothing here draws: the main window applies the answers. Main thread.
#include <ctime>

#include "framework/gui/LExplorerBar.h"
#include "framework/platform/LRGBColor.h"

class LProfile;

constexpr int kExplorerBarControl = 101;
constexpr int kHomeDiagramControl = 1602;
// The picture in the diagram's lower right corner.
constexpr int kHomeDiagramImage = 50;
// The offer of the accounting sibling, shortly after the start.
constexpr int kTimerAccountingSibling = 11;
// Refreshes the home screen's to-do states (at once after the first ready, then daily).
constexpr int kTimerToDoStates = 501;
constexpr unsigned kToDoRecheckMs = 86400000;
// The backup to-do stays away this long after the last backup.
constexpr long long kBackupDueSeconds = 2592001;

// Seven topic titles, then null.
extern const char* const kHomeExplorerTopics[];
// The links of every topic in order; the row with a null text ends the table.
extern const LExplorerBar::Link kHomeExplorerLinks[];

struct HomeColourSet {
    LRGBColor normal, hover, greyed, caption;
};
struct HomeBlock {
    float x, y, width, height;
    const HomeColourSet* colours;
    int command;
};
struct HomeArrow {
    int count;
    float points[3][2];
};
struct HomeLayout {
    const HomeBlock* blocks;
    int blockCount;
    const HomeArrow* arrows;
    int arrowCount;
};
// Layout one and the narrow layout two (drawn with the smaller caption font).
extern const HomeLayout kHomeLayouts[2];
extern const LRGBColor kHomeArrowColour;
constexpr float kHomeArrowWidth = 0.15f;
// Caption and tool tip of a block's command ("" for a command without a block).
const char* HomeBlockCaption(int command);
const char* HomeBlockTooltip(int command);

struct HomeItemState {
    int command;
    bool visible;
};

// The record-list links (1301, 1303, 1302, 1307, 1308, 1305): shown while their
// tables hold a record.
constexpr int kHomeListItemCount = 6;
void HomeListItemStates(const char* dataFolder, HomeItemState (&out)[kHomeListItemCount]);

// What the diagram's greyed blocks depend on.
struct HomeDiagramFacts {
    bool anyInvoice = false, anyQuote = false, anyCreditNote = false, anyCustomer = false;
};
// False (nothing to apply) while the business's document tables are not open.
bool HomeReadDiagramFacts(const LProfile& profile, HomeDiagramFacts& out);
bool HomeBlockGreyed(int command, const HomeDiagramFacts& facts);

// The to-do items of topic 0 and the items that go with them elsewhere.
struct HomeToDoStates {
    HomeItemState items[12] = {};
    int count = 0;
    bool topicVisible = false;
};
// Reads preferences and tables; a missing "Setting"/"LastBackup" is stored as now, so
// the backup to-do first shows thirty days after the first check.
HomeToDoStates HomeComputeToDoStates(LProfile& profile, time_t now);

// A notice of the info bar: message and up to two buttons (-1 closes the bar).
struct HomeNotice {
    const char* message = nullptr;
    const char* caption1 = nullptr;
    int command1 = -1;
    const char* caption2 = nullptr;
    int command2 = -1;
};
// The notices after a new invoice, a quick entry and the invoice and item lists, in
// order; each that applies replaces the one before and marks itself shown. False when
// none applies.
bool HomeChooseStartupNotice(LProfile& profile, HomeNotice& out);
// Every seventh run, once per seventh, while the accounting sibling is missing; the
// next run it may come back at is stored whenever the run counts.
bool HomeChooseAccountingOffer(bool (*siblingInstalled)(), HomeNotice& out);
