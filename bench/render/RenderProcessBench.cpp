// Whole processes that print one invoice, timed side by side in one run and in turns:
// the product's own one-shot renderer, a bare cairo+Pango program writing the same
// page, and headless Chromium printing the same invoice as HTML. Prints the median
// time of each and the ratios.
//   render_process_bench <invoice_pdf_once> <bare_pdf_once> [rounds] [invoice id]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "InvoiceFixture.h"

extern char** environ;

namespace {
double NowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Runs argv to its end with its output discarded; the time taken, or -1.
double TimeRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    double start = NowMs();
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double took = NowMs() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s <invoice_pdf_once> <bare_pdf_once> [rounds] [invoice id]\n", argv[0]);
        return 2;
    }
    int rounds = argc > 3 ? atoi(argv[3]) : 10;
    std::string id = argc > 4 ? argv[4] : "1";
    std::string lines = id == "1" ? "3" : "250";
    Business business;
    std::string ours = business.folder.Sub("ours.pdf"), bare = business.folder.Sub("bare.pdf");
    std::string chromiumOut = "--print-to-pdf=" + business.folder.Sub("chromium.pdf");
    std::string profile = "--user-data-dir=" + business.folder.Sub("chromium-profile");
    std::string html = "file://" + business.folder.Sub(id + ".html");
    std::vector<double> oursMs, bareMs, chromiumMs;
    for (int round = 0; round < rounds; round++) {
        for (int turn = 0; turn < 3; turn++) {
            int which = (round + turn) % 3;
            double took = -1;
            if (which == 0) {
                took = TimeRun({argv[1], business.profile.dataFolder, id, ours});
                if (took >= 0) oursMs.push_back(took);
            } else if (which == 1) {
                took = TimeRun({argv[2], lines, bare});
                if (took >= 0) bareMs.push_back(took);
            } else {
                // A new empty profile each time: nothing a first start builds is kept.
                std::string rm = "rm -rf '" + business.folder.Sub("chromium-profile") + "'";
                if (system(rm.c_str()) != 0) return 1;
                took = TimeRun({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                "--no-pdf-header-footer", profile, chromiumOut, html});
                if (took >= 0) chromiumMs.push_back(took);
            }
            if (took < 0) fprintf(stderr, "run %d of kind %d failed\n", round, which);
        }
    }
    double o = Median(oursMs), b = Median(bareMs), c = Median(chromiumMs);
    printf("invoice %s, median of %d alternating runs (ms): orvanta %.1f, bare cairo+Pango %.1f, chromium %.1f\n",
           id.c_str(), rounds, o, b, c);
    printf("orvanta / bare %.2fx; chromium / orvanta %.1fx\n", o / b, c / o);
    return 0;
}
