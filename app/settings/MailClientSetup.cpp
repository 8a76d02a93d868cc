/*
 * Installs the shipped helper script as the desktop mail client's script runner.
 */
#include "app/settings/MailClientSetup.h"

#include "framework/net/MailTransports.h"

void MailClientInstall() { LMailAppSetScriptRunner(LMailAppRunShippedScript); }
