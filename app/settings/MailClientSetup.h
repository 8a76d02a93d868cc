#pragma once
// What the windowed program sets up for sending through the desktop mail client: the
// shipped helper script ("emailattach" in the resources' scripts folder) as the mail
// client's runner. Never in the background service, which sends through SMTP only.
// Main thread, at start.
void MailClientInstall();
