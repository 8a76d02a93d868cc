// How fast a list view fills, sorts and scrolls with many invoice-like rows, beside a
// plain GtkTreeView over a GtkListStore. Run under an X server:
//   tools/with-xvfb.sh build/bench/list_view_bench [rows...]
// Each figure waits until the frame after the change has been drawn.
#include <gtk/gtk.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaApplication.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewSorter.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;
using Clock = std::chrono::steady_clock;

namespace {
// The control id of the list view; creating it, finding it and filling it must all use the same
// number.
constexpr int kList = 50;
const char* const kCustomers[] = {"株式会社青葉商事", "山田商店", "佐藤工務店", "有限会社みどり園芸", "東京電子工業",
                                  "大阪物産", "北海道ミルク", "九州精密"};
const char* const kStatus[] = {"未入金", "入金済", "一部入金", "期限超過"};
const char* const kPeople[] = {"鈴木", "高橋", "田中", "伊藤"};

// The cells stand in column order: number, date, customer, amount, status, person. Both lists are
// filled by these indexes.
struct Row {
    std::string cells[6];
};

// Makes n rows that are the same on every run, so that figures from different runs and both lists
// compare equal work.
std::vector<Row> MakeRows(int n) {
    std::vector<Row> rows;
    rows.resize(size_t(n));
    unsigned seed = 12345;
    for (int i = 0; i < n; i++) {
        // Unsigned arithmetic wraps, which this generator relies on. With 32-bit unsigned the
        // first seed is 3554416254, giving row 1 the date 2026/07/02, 2151015 yen, customer index
        // 4, status index 1 and person index 3. The shifts below leave out the lowest bits, which
        // repeat soonest.
        seed = seed * 1103515245 + 12345;
        char number[16], date[16], amount[32];
        snprintf(number, sizeof number, "INV-%06d", i + 1);
        // Days stop at 28, so the date exists in every month.
        snprintf(date, sizeof date, "2026/%02d/%02d", 1 + (seed >> 8) % 12, 1 + (seed >> 12) % 28);
        unsigned yen = (seed >> 4) % 5000000;
        snprintf(amount, sizeof amount, "¥%u,%03u", yen / 1000, yen % 1000);
        rows[size_t(i)] = {{number, date, kCustomers[(seed >> 16) % 8], amount, kStatus[(seed >> 20) % 4],
                            kPeople[(seed >> 24) % 4]}};
    }
    return rows;
}

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// The processor time of this process in ms (what a loaded machine distorts least).
double CpuMs() {
    timespec t{};
    // Counts the time of all threads of the process, and none of the time spent asleep or waiting
    // for the processor.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Bytes malloc has handed out and not got back. The whole process is counted, so only the
// difference between two calls says something about a list.
size_t HeapInUse() { return mallinfo2().uordblks; }

// Counts and times the frames a widget draws, through two handlers placed around its own drawing.
// WaitForFrame uses the count to tell when a change has reached the screen.
struct FrameWatch {
    int frames = 0;
    Clock::time_point paintStart;
    std::vector<double> paints;  // ms the view took to draw each frame
    static int OnDrawStart(GtkWidget*, cairo_t*, gpointer data) {
        static_cast<FrameWatch*>(data)->paintStart = Clock::now();
        // FALSE lets the signal go on; TRUE would end it here and the widget would not draw
        // itself.
        return FALSE;
    }
    static int OnDraw(GtkWidget*, cairo_t*, gpointer data) {
        auto* self = static_cast<FrameWatch*>(data);
        self->frames++;
        self->paints.push_back(Ms(self->paintStart));
        return FALSE;
    }
    void Attach(GtkWidget* widget) {
        // The draw signal runs ordinary handlers before the widget's own drawing and "after"
        // handlers behind it, so the time between the two is that of the drawing.
        g_signal_connect(widget, "draw", G_CALLBACK(OnDrawStart), this);
        g_signal_connect_after(widget, "draw", G_CALLBACK(OnDraw), this);
    }
    // Runs the loop until a frame has been drawn after now.
    void WaitForFrame(GtkWidget* widget) {
        // Noted before the redraw is asked for, so a frame drawn earlier cannot end the wait.
        int before = frames;
        gtk_widget_queue_draw(widget);
        // The loop polls without blocking, so no sleep is added to the measured time. After 2
        // seconds it gives up with a message and the caller carries on, its figure then holding
        // the whole wait.
        auto start = Clock::now();
        while (frames == before && Ms(start) < 2000) g_main_context_iteration(nullptr, FALSE);
        if (frames == before) fprintf(stderr, "no frame drawn within 2 s\n");
    }
};

// The results for one list. A figure that was not measured stays 0: everything but the fill in a
// fill-only run, and the sorter times for the GtkListStore.
struct Figures {
    double fillCpu = 0;  // ms of processor time of the fill
    double fill = 0, sortCustomer = 0, sortAmount = 0, scrollMedian = 0, scrollWorst = 0;
    // The same header sorts through an attached sorter (its natural Compare per pair).
    double sorterCustomer = 0, sorterAmount = 0;
    double bytesPerRow = 0;
    double paintMedian = 0, paintWorst = 0;
    int steps = 0;
};

// Pages from the top to the bottom, waiting for a frame at every step. A step's time includes the
// wait for the frame, while the paint times cover only the drawing.
void Scroll(GtkWidget* tree, FrameWatch& watch, Figures& out) {
    GtkAdjustment* v = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tree));
    gtk_adjustment_set_value(v, 0);
    watch.WaitForFrame(tree);
    // Drops the frames drawn so far, including the one for the jump to the top.
    watch.paints.clear();
    std::vector<double> steps;
    // GTK holds the value at upper minus page size, so the loop ends. With a height of 2000 and a
    // page of 600 the values are 600, 1200 and 1400, which makes three steps.
    while (gtk_adjustment_get_value(v) + gtk_adjustment_get_page_size(v) < gtk_adjustment_get_upper(v)) {
        auto t = Clock::now();
        gtk_adjustment_set_value(v, gtk_adjustment_get_value(v) + gtk_adjustment_get_page_size(v));
        watch.WaitForFrame(tree);
        steps.push_back(Ms(t));
    }
    std::sort(steps.begin(), steps.end());
    out.steps = int(steps.size());
    // With an even number of steps this is the upper of the two middle values.
    out.scrollMedian = steps.empty() ? 0 : steps[steps.size() / 2];
    out.scrollWorst = steps.empty() ? 0 : steps.back();
    std::vector<double> paints = watch.paints;
    std::sort(paints.begin(), paints.end());
    out.paintMedian = paints.empty() ? 0 : paints[paints.size() / 2];
    out.paintWorst = paints.empty() ? 0 : paints.back();
}

// Measures our list view inside a dialog. init builds the list, inspect does the measuring and
// writes into out by reference, and out is returned after RunReadyDialog comes back.
Figures MeasureListView(const std::vector<Row>& rows, bool fillOnly = false) {
    Figures out;
    ReadyDialog dialog;
    // Static, so that the init lambda can use it without capturing anything.
    static const LVColDynamicGlobal columns[] = {{"番号", 10, 0, false}, {"日付", 10, 0, false},
                                                 {"取引先", 18, 0, true}, {"金額", 12, 1, false},
                                                 {"状態", 8, 0, false},  {"担当", 6, 0, false}, {}};
    dialog.init = [](ReadyDialog* d) {
        d->CreateListViewAtRect(kList, LListFlags{true}, 0, 0, 800, 600);
        d->InitListViewColumns(kList, columns);
    };
    dialog.inspect = [&](ReadyDialog* d) {
        auto* scroll = static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(ContentViewOf(d), kList));
        LCocoaOutlineGtkView* view = LCocoaOutlineGtkView::FromView(scroll->DocumentView());
        GtkWidget* tree = GTK_WIDGET(view->TreeView());
        FrameWatch watch;
        watch.Attach(tree);
        size_t heap = HeapInUse();
        auto t = Clock::now();
        double cpu = CpuMs();
        // Rows go in one at a time while the list is attached to its view, unlike the store below,
        // which is filled before the view sees it.
        for (const Row& row : rows) {
            int r = d->AddListViewRow(kList, row.cells[0].c_str(), -1, 0);
            for (int c = 1; c < 6; c++) d->ListSetItemText(kList, r, c, row.cells[c].c_str());
        }
        watch.WaitForFrame(tree);
        out.fill = Ms(t);
        out.fillCpu = CpuMs() - cpu;
        out.bytesPerRow = double(HeapInUse() - heap) / double(rows.size());
        if (fillOnly) return;
        // Columns 2 and 3 are the customer and the amount.
        for (int column : {2, 3}) {
            t = Clock::now();
            // Emits the same signal as a click on the header, so the sort runs as it would for a
            // user.
            gtk_tree_view_column_clicked(gtk_tree_view_get_column(view->TreeView(), column));
            watch.WaitForFrame(tree);
            (column == 2 ? out.sortCustomer : out.sortAmount) = Ms(t);
        }
        LListViewSorter sorter(-1);
        // Attached before the clock is started again, so the sort done here is in neither of the
        // sorter figures.
        sorter.AttachAndSort(d, kList, nullptr);
        for (int column : {2, 3}) {
            t = Clock::now();
            gtk_tree_view_column_clicked(gtk_tree_view_get_column(view->TreeView(), column));
            watch.WaitForFrame(tree);
            (column == 2 ? out.sorterCustomer : out.sorterAmount) = Ms(t);
        }
        // The sorter is a local object, so the list has to let go of it before this function ends;
        // the scrolling is then measured without it.
        d->RemoveListViewSorter(kList);
        Scroll(tree, watch, out);
    };
    RunReadyDialog(dialog, 800, 600);
    return out;
}

// Measures a plain GtkTreeView with the same rows, window size, timing points and scrolling, as
// the yardstick for the list view.
Figures MeasureListStore(const std::vector<Row>& rows, bool fillOnly = false) {
    Figures out;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    GtkWidget* tree = gtk_tree_view_new();
    gtk_container_add(GTK_CONTAINER(scrolled), tree);
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    const char* titles[] = {"番号", "日付", "取引先", "金額", "状態", "担当"};
    // Ten pixels for each unit of width in the list view's columns: 18 there is 180 here.
    const int widths[] = {100, 100, 180, 120, 80, 60};
    for (int c = 0; c < 6; c++) {
        GtkTreeViewColumn* column =
            gtk_tree_view_column_new_with_attributes(titles[c], gtk_cell_renderer_text_new(), "text", c, nullptr);
        // Fixed height mode, switched on below, requires every column to have fixed sizing.
        gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_column_set_fixed_width(column, widths[c]);
        // Makes a header click sort the store by this column. The store compares strings by their
        // collation, so the amounts are ordered as text.
        gtk_tree_view_column_set_sort_column_id(column, c);
        gtk_tree_view_append_column(GTK_TREE_VIEW(tree), column);
    }
    gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(tree), TRUE);
    gtk_widget_show_all(window);
    // As the list of a window the user works in, like ours in its dialog: GTK makes a
    // view's accessible object when the view first has the focus, and from then on
    // tells it of every cell a new model brings.
    gtk_widget_grab_focus(tree);
    gtk_widget_get_accessible(tree);
    FrameWatch watch;
    watch.Attach(tree);
    // The empty view is drawn once before the clock and the heap reading start, so opening the
    // window is not counted as filling.
    watch.WaitForFrame(tree);
    size_t heap = HeapInUse();
    auto t = Clock::now();
    double cpu = CpuMs();
    // Created after the clock has started, so making the store is part of the fill.
    GtkListStore* store = gtk_list_store_new(6, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING,
                                             G_TYPE_STRING, G_TYPE_STRING);
    // The usual fast fill: the store off the view and unsorted while it fills.
    for (const Row& row : rows)
        gtk_list_store_insert_with_values(store, nullptr, -1, 0, row.cells[0].c_str(), 1, row.cells[1].c_str(), 2,
                                          row.cells[2].c_str(), 3, row.cells[3].c_str(), 4, row.cells[4].c_str(), 5,
                                          row.cells[5].c_str(), -1);
    // The view takes a reference of its own here; the one from creation stays with this function
    // until the end.
    gtk_tree_view_set_model(GTK_TREE_VIEW(tree), GTK_TREE_MODEL(store));
    watch.WaitForFrame(tree);
    out.fill = Ms(t);
    out.fillCpu = CpuMs() - cpu;
    out.bytesPerRow = double(HeapInUse() - heap) / double(rows.size());
    for (int column : {2, 3}) {
        if (fillOnly) break;
        t = Clock::now();
        gtk_tree_view_column_clicked(gtk_tree_view_get_column(GTK_TREE_VIEW(tree), column));
        watch.WaitForFrame(tree);
        (column == 2 ? out.sortCustomer : out.sortAmount) = Ms(t);
    }
    if (!fillOnly) Scroll(tree, watch, out);
    // Destroyed while watch still exists, because the draw handlers hold a pointer to it.
    gtk_widget_destroy(window);
    // Gives back the reference from creation, so the store does not stay in the heap during later
    // measurements.
    g_object_unref(store);
    return out;
}

void Print(const char* what, int n, const Figures& f) {
    printf("%-12s %7d rows  fill %8.1f ms  sort customer %8.1f ms  sort amount %8.1f ms  scroll %d steps median %6.2f "
           "ms worst %6.2f ms (drawing median %5.2f worst %5.2f ms)  %6.0f bytes/row\n",
           what, n, f.fill, f.sortCustomer, f.sortAmount, f.steps, f.scrollMedian, f.scrollWorst, f.paintMedian,
           f.paintWorst, f.bytesPerRow);
}
}  // namespace

// Takes its own copy to sort, so the caller's order of rounds is kept. Of three values it gives
// the second, of four the third, and of none 0.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Only the fills, ours and the store's in turn for rounds rounds: the medians of their
// processor and wall times, each round's ratio, and the figure line bench_ratios.sh
// collects (processor time: a loaded machine distorts it least).
void FillRounds(int n, int rounds) {
    std::vector<Row> rows = MakeRows(n);
    std::vector<double> ourCpu, theirCpu, ourWall, theirWall, ratios;
    // A round of each first, not counted: the first window of a process loads its fonts
    // and styles, whichever list it shows.
    MeasureListView(rows, true);
    MeasureListStore(rows, true);
    for (int round = 0; round < rounds; round++) {
        // Each goes first in every other round.
        Figures ours, theirs;
        if (round % 2) theirs = MeasureListStore(rows, true);
        ours = MeasureListView(rows, true);
        if (!(round % 2)) theirs = MeasureListStore(rows, true);
        ourCpu.push_back(ours.fillCpu);
        theirCpu.push_back(theirs.fillCpu);
        ourWall.push_back(ours.fill);
        theirWall.push_back(theirs.fill);
        // Kept for the list of rounds only. The overall figure below divides the two medians,
        // which need not equal the median of these ratios.
        ratios.push_back(ours.fillCpu / theirs.fillCpu);
    }
    double a = Median(ourCpu), b = Median(theirCpu);
    printf("list view fill %d rows, %d rounds: processor %.1f ms, GtkListStore %.1f ms, %.2fx (rounds:", n, rounds, a,
           b, a / b);
    for (double r : ratios) printf(" %.2fx", r);
    printf("); wall %.1f ms against %.1f ms\n", Median(ourWall), Median(theirWall));
    // Fields are separated by tabs. The limit at the end is only printed; nothing here compares
    // the ratio with it or changes the exit code.
    printf("FIGURE\tlist view fill, %d rows (processor time)\t%.1f ms\t%.1f ms\t%.2f\t<= 1.5\n", n, a, b, a / b);
    fflush(stdout);
}

int main(int argc, char** argv) {
    if (!LCocoaInitialize()) {
        fprintf(stderr, "list_view_bench needs an X server (tools/with-xvfb.sh).\n");
        return 1;
    }
    // "--fill 5 10000 50000" runs five rounds at each of the two row counts. Rounds default to 3,
    // and without a row count nothing is measured.
    if (argc > 1 && strcmp(argv[1], "--fill") == 0) {
        int rounds = argc > 2 ? atoi(argv[2]) : 3;
        for (int i = 3; i < argc; i++) FillRounds(atoi(argv[i]), rounds);
        return 0;
    }
    std::vector<int> counts;
    for (int i = 1; i < argc; i++) counts.push_back(atoi(argv[i]));
    if (counts.empty()) counts = {10000, 100000};
    for (int n : counts) {
        // Both lists get the same rows, so their content cannot cause a difference.
        std::vector<Row> rows = MakeRows(n);
        Figures list = MeasureListView(rows);
        Figures store = MeasureListStore(rows);
        Print("list view", n, list);
        Print("GtkListStore", n, store);
        // List view divided by store: above 1 the list view took longer or used more memory.
        printf("%-12s %7d rows  fill %.2fx  sort customer %.2fx  sort amount %.2fx  drawing median %.2fx  memory %.2fx\n",
               "ratio", n, list.fill / store.fill, list.sortCustomer / store.sortCustomer,
               list.sortAmount / store.sortAmount, list.paintMedian / store.paintMedian,
               list.bytesPerRow / store.bytesPerRow);
        // Compares the list view with itself, the sorter's times against its own header sort, and
        // not with the store.
        printf("%-12s %7d rows  sort customer %8.1f ms (%.2fx without)  sort amount %8.1f ms (%.2fx without)\n",
               "with sorter", n, list.sorterCustomer, list.sorterCustomer / list.sortCustomer, list.sorterAmount,
               list.sorterAmount / list.sortAmount);
        fflush(stdout);
    }
    return 0;
}
