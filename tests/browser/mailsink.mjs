// A local SMTP sink for the browser tests: Debian's aiosmtpd on a loopback port, each
// message kept as a file of a maildir, and the user settings that send the service's
// mail there (plain SMTP, no fall-back to direct delivery).
import fs from 'node:fs';
import path from 'node:path';
import { spawn, execFileSync } from 'node:child_process';

export function sinkSettings(port) {
  return [
    ['setting', 'Email', 'UseAppleMail', '0'],
    ['setting', 'Email', 'UseSendMail', '0'],
    ['setting', 'Email', 'UseSMTPHost', '1'],
    ['setting', 'Email', 'MailSMTPHost', `127.0.0.1:${port}`],
    ['setting', 'Email', 'SMTPDownSend', '0'],
    ['setting', 'Email', 'UseSSL', '0'],
  ];
}

// Starts the sink in home/maildir and waits until it listens; messages() reads what
// arrived, stop() ends it.
export async function startSink(home, port) {
  const maildir = path.join(home, 'maildir');
  const sink = spawn('/usr/bin/python3', ['-m', 'aiosmtpd', '-n', '-l', `127.0.0.1:${port}`, '-c',
    'aiosmtpd.handlers.Mailbox', maildir], { stdio: 'inherit' });
  for (let i = 0; i < 100; i++) {
    try {
      execFileSync('/usr/bin/python3', ['-c', `import socket; socket.create_connection(("127.0.0.1", ${port}), 1)`],
                   { stdio: 'ignore' });
      break;
    } catch { await new Promise((resolve) => setTimeout(resolve, 100)); }
  }
  return {
    messages: () => {
      const folder = path.join(maildir, 'new');
      return fs.existsSync(folder) ? fs.readdirSync(folder).map((n) => fs.readFileSync(path.join(folder, n), 'utf8')) : [];
    },
    stop: () => sink.kill(),
  };
}
