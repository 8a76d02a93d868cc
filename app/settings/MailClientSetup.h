#pragma once
// What the windowed program sets up for sending through the desktop mail client: the
// shipped helper script ("emailattach" in the resources' scripts folder) as the mail
// client's runner, and the notice box for a missing Accessibility permission. Never in
// the background service, which sends through SMTP only. Main thread, at start.
void MailClientInstall();
// The notice box: the message, the informative text and "今後この通知を表示しない";
// true when that box was ticked.
bool AccessibilityNoticeBox(const char* message, const char* informative);
