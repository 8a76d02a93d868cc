// Web access switched on from the window, end to end: the window side (web_access_host
// under Xvfb, no user service manager) stores a free port in the routing options, makes
// the account "Web.User@Example.jp" in the account dialog and switches the web server on
// in the web access page, which starts the engine through the agent layer. Chromium then
// logs on at /logon with that account (a wrong password is refused); switching off ends
// the engine and its port refuses connections.
//   node webaccess.test.mjs <orvanta> <web_home_helper> <work folder>
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { check, freePort, kSkip } from './kit.mjs';

const kEmail = 'Web.User@Example.jp';
const kPassword = 'Pa55-secret';
const kRefused = 'ログインに失敗しました。パスワードが正しいかどうか、確認してください。';
const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

function refuses(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => { socket.destroy(); resolve(false); });
    socket.once('error', () => resolve(true));
  });
}

async function main() {
  const [orvanta, , workDir] = process.argv.slice(2);
  const which = spawnSync('which', ['chromium'], { encoding: 'utf8' });
  const chromiumPath = which.status === 0 ? which.stdout.trim() : '';
  if (!chromiumPath) {
    console.log('SKIPPED: chromium is not installed (tools/deps.sh installs it)');
    process.exit(kSkip);
  }
  const { chromium } = createRequire(path.join(workDir, 'package.json'))('playwright-core');
  const host = path.join(path.dirname(orvanta), 'tests', 'web_access_host');
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-webaccess-'));
  const port = await freePort();
  const env = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: path.join(home, '.local/share'),
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    // The fake systemctl answers that there is no user service manager.
    PATH: `${source}/tests/fakes:${process.env.PATH}`,
    FAKE_SYSTEMCTL_USER: '1',
    WEB_ACCESS_AGENT: orvanta,
    WEB_ACCESS_PORT: String(port),
    ORVANTA_SOURCE_DIR: source,
    LSAN_OPTIONS: process.env.LSAN_OPTIONS || `suppressions=${source}/tools/lsan.supp`,
  };
  const child = spawn(`${source}/tools/with-xvfb.sh`, [host, '--gtest_filter=WebAccessHost.*'],
                      { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (line) => {
    console.log(`host: ${line}`);
    for (const w of waiting.splice(0)) if (line.startsWith(w.prefix)) w.resolve(line); else waiting.push(w);
  });
  const said = (prefix) => new Promise((resolve) => waiting.push({ prefix, resolve }));
  const watchdog = setTimeout(() => { console.error('timed out'); child.kill('SIGKILL'); process.exit(1); }, 280000);

  let browser;
  try {
    const ready = await Promise.race([said('READY '), exited.then((e) => `ended ${JSON.stringify(e)}`)]);
    check(ready === `READY ${port}`, `the window side switched the web server on at port ${port} (${ready})`);
    const pidFile = path.join(home, '.local/share/Orvanta/Shared/OrvantaAgent.pid');
    check(fs.existsSync(pidFile), 'the engine was started by the agent layer');

    browser = await chromium.launch({
      executablePath: chromiumPath, headless: true, timeout: 60000,
      args: ['--no-sandbox', '--disable-background-networking', '--disable-gpu', '--disable-component-update',
             '--disable-sync', '--no-first-run'],
    });
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${port}/logon`);
    const email = page.locator('input[name="101"]');
    const password = page.locator('input[name="102"]');
    const logon = page.locator('input[type="submit"][value="  ログイン  "]');
    await email.fill(kEmail);
    await password.fill('wrong-password');
    await logon.click();
    const message = page.locator('#invalidTag');
    await message.waitFor();
    check((await message.innerText()).trim() === kRefused, 'a wrong password is refused');
    check((await context.cookies()).every((c) => c.name !== 'orvanta_sess'), 'no session after the refusal');
    await password.fill(kPassword);
    await Promise.all([page.waitForURL((url) => !url.pathname.startsWith('/logon')), logon.click()]);
    check((await context.cookies()).some((c) => c.name === 'orvanta_sess'), 'the account made in the window logs on');
    await browser.close();
    browser = null;

    const off = said('OFF');
    child.stdin.write('off\n');
    await Promise.race([off, exited]);
    check(await refuses(port), 'after switching off the port refuses connections');
    check(!fs.existsSync(pidFile), 'the engine process has ended');
    const end = await exited;
    check(end.code === 0, `the window side passed (${JSON.stringify(end)})`);
    check(!/WebServer\/Enabled=/.test(fs.readFileSync(`${source}/tools/run.sh`, 'utf8')), 'tools/run.sh writes no preference');
  } catch (error) {
    console.error(error.stack || String(error));
    if (browser) await browser.close().catch(() => {});
    child.kill('SIGTERM');
    process.exitCode = 1;
  } finally {
    clearTimeout(watchdog);
    fs.rmSync(home, { recursive: true, force: true });
  }
  process.exit(process.exitCode || 0);
}

main();
