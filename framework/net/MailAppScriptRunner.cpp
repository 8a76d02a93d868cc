/*
 * Loads the helper script, packs the call into positional parameters, runs the named handler and
 * turns its text answer into a result code.
 */
#include <string>
#include <vector>

#include "framework/net/MailTransports.h"
#include "framework/platform/LCocoaAppleScript.h"

int LMailAppRunShippedScript(const LMailAppScriptCall& call) {
    std::string path;
    if (!LScriptHelperPath("emailattach", path)) return -1;
    LCocoaAppleScript script;
    if (!script.InitWithContentsOfURL(path.c_str(), nullptr)) return -1;
    // The recipient twice, as the script's handlers take it.
    LScriptParameters parameters;
    parameters.AddString(call.to);
    parameters.AddString(call.to);
    parameters.AddString(call.subject);
    parameters.AddString(call.body);
    // Without attachments no list is added at all, so the send flag moves from sixth to fifth
    // place; the handler named in the call has to expect that count.
    if (call.attachments && call.attachmentCount > 0) {
        std::vector<std::string> attachments;
        for (uint64_t i = 0; i < call.attachmentCount; i++) attachments.emplace_back(call.attachments[i]);
        parameters.AddList(attachments);
    }
    parameters.AddString(call.sendNow ? "true" : "false");
    LLongString result;
    // A script that loads but fails to run gives 0, unlike the -1 for one that cannot be found or
    // loaded.
    if (!script.RunWithEventDescriptorReturn(call.handler, &parameters, result)) return 0;
    std::string answer = result.GetText();
    if (answer == "unavailable") return kMailAppCannotSendNow;
    // Any answer but these two words counts as failure.
    return answer == "true" ? 1 : 0;
}
