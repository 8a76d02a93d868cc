/*
 * Brings command lines from three sources to the target's HandleCommandLine: the process's own
 * arguments, a second instance's, and a kept launch text. The first two pass through
 * HandleArguments, where a lone program path also raises the window. Kept text has no program
 * path, so it bypasses that step and a single word raises nothing here.
 */
#include "app/shell/LaunchHandoff.h"

#include <cstdint>
#include <vector>

#include "app/shell/SingleInstance.h"
#include "framework/core/LCommandLineTokenizer.h"

namespace {

// The cast back from void needs exactly the LCommandLineTarget pointer that LaunchHandoffSetTarget
// registers, not one to a derived class.
void Deliver(void* context, int count, const char* const* args) {
    HandleArguments(*static_cast<LCommandLineTarget*>(context), count, args);
}

}  // namespace

void HandleArguments(LCommandLineTarget& target, int count, const char* const* args) {
    if (count > kSingleInstanceMaxArguments) count = kSingleInstanceMaxArguments;
    if (count == 1) target.ShowAndRaiseMainWindow();
    target.HandleCommandLine(args, count);
}

std::vector<std::string> SplitLaunchText(const char* text) {
    std::vector<std::string> words;
    LCommandLineTokenizer tokenizer(text);
    while (tokenizer.Next()) words.emplace_back(tokenizer.GetToken());
    return words;
}

void HandleArgumentText(LCommandLineTarget& target, const char* text) {
    std::vector<std::string> words = SplitLaunchText(text);
    if (words.empty()) return;
    if (words.size() > size_t(kSingleInstanceMaxArguments)) words.resize(kSingleInstanceMaxArguments);
    // These pointers lead into words, which must stay unchanged until the handler returns.
    std::vector<const char*> args;
    for (const std::string& w : words) args.push_back(w.c_str());
    target.HandleCommandLine(args.data(), int(args.size()));
}

void ProcessLaunchArguments(LCommandLineTarget& target, std::string& pendingText, int count, const char* const* args) {
    if (!pendingText.empty()) {
        std::string text;
        // Swapping empties the pending text before the handler runs, so a nested call cannot
        // deliver it twice.
        text.swap(pendingText);
        HandleArgumentText(target, text.c_str());
        return;
    }
    // The same cut as a second instance's message.
    std::vector<uint8_t> message(kSingleInstanceMessageSize);
    SingleInstanceMessageFill(message.data(), count, args);
    const char* slots[kSingleInstanceMaxArguments];
    int n = SingleInstanceMessageRead(message.data(), slots);
    HandleArguments(target, n, slots);
}

void LaunchHandoffSetTarget(LCommandLineTarget* target) {
    if (target) SingleInstanceSetReceiver(Deliver, target);
    else SingleInstanceSetReceiver(nullptr, nullptr);
}
