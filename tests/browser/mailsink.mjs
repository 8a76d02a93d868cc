// A local SMTP sink for the browser tests: Debian's aiosmtpd on a loopback port, each
// message kept as a file of a maildir, and the user settings that send the service's
// mail there (plain SMTP, no fall-back to direct delivery).
import fs from 'node:fs';
import path from 'node:path';
import net from 'node:net';
import { spawn } from 'node:child_process';
import { check, until } from './kit.mjs';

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

// Starts the sink in home/maildir and waits until it listens (a failed start fails the
// test); messages() reads what arrived, stop() ends it and waits until it has.
export async function startSink(home, port) {
  const maildir = path.join(home, 'maildir');
  const sink = spawn('/usr/bin/python3', ['-m', 'aiosmtpd', '-n', '-l', `127.0.0.1:${port}`, '-c',
    'aiosmtpd.handlers.Mailbox', maildir], { stdio: 'inherit' });
  let ended = false;
  const exited = new Promise((resolve) => sink.once('exit', () => { ended = true; resolve(); }));
  // Listening means greeting as an SMTP server: a bare connect would also reach another
  // program that holds the port.
  const listens = () => new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    const done = (ok) => { socket.destroy(); resolve(ok); };
    socket.setTimeout(2000, () => done(false));
    socket.once('data', (data) => done(data.toString().startsWith('220')));
    socket.once('error', () => done(false));
    socket.once('end', () => done(false));
  });
  check(await until(async () => ended || (await listens())) && !ended, `the SMTP sink listens on port ${port}`);
  const messages = () => {
    const folder = path.join(maildir, 'new');
    if (!fs.existsSync(folder)) return [];
    // In the order they arrived: a folder lists its files in no set order, and the sink
    // numbers its deliveries ("…Q<n>.<host>").
    const order = (name) => Number((/Q(\d+)\./.exec(name) || [0, 0])[1]);
    return fs.readdirSync(folder).sort((a, b) => order(a) - order(b))
      .map((n) => fs.readFileSync(path.join(folder, n), 'utf8'));
  };
  return {
    messages,
    // The messages once at least count have arrived: a send may end after the page's answer.
    received: async (count) => {
      await until(() => messages().length >= count);
      return messages();
    },
    stop: async () => {
      if (!ended) sink.kill();
      await exited;
    },
  };
}
