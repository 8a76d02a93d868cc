// The logon page in a real browser: Debian's chromium, driven by playwright-core,
// against the built program started as the service in a temporary home.
//   node logon.test.mjs <orvanta> <web_home_helper> <work folder with node_modules>
// Exit 0 passed, 1 failed, 77 skipped (no chromium on this computer).
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const kSkip = 77;
const kEmail = 'alice@example.jp';
const kPassword = 'secret1';
const kRefused = 'ログインに失敗しました。パスワードが正しいかどうか、確認してください。';
// How long any one step (the service starting, chromium starting, a page loading or
// answering) may take: generous for a loaded machine, since only a failing run waits it out.
const kStepMs = 60000;

const [orvanta, helper, workDir] = process.argv.slice(2);
if (!orvanta || !helper || !workDir) {
  console.error('usage: node logon.test.mjs <orvanta> <web_home_helper> <work folder>');
  process.exit(2);
}

const which = spawnSync('which', ['chromium'], { encoding: 'utf8' });
const chromiumPath = which.status === 0 ? which.stdout.trim() : '';
if (!chromiumPath) {
  console.log('SKIPPED: chromium is not installed (tools/deps.sh installs it)');
  process.exit(kSkip);
}

let chromium;
try {
  ({ chromium } = createRequire(path.join(workDir, 'package.json'))('playwright-core'));
} catch (error) {
  console.error(`playwright-core is missing in ${workDir}: run "npm ci" there (${error.message})`);
  process.exit(1);
}

function check(condition, what) {
  if (!condition) throw new Error(`check failed: ${what}`);
  console.log(`ok - ${what}`);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Waits for the page to answer 200; gives up early once stopped() says the service
// has ended (it will never answer then).
async function waitForPage(url, timeoutMs, stopped) {
  for (const end = Date.now() + timeoutMs; Date.now() < end && !stopped();) {
    try {
      const reply = await fetch(url);
      if (reply.status === 200) return true;
    } catch {
      // Not listening yet.
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

const home = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-browser-'));
const env = {
  ...process.env,
  HOME: home,
  XDG_DATA_HOME: path.join(home, '.local/share'),
  XDG_CONFIG_HOME: path.join(home, '.config'),
  XDG_CACHE_HOME: path.join(home, '.cache'),
};
let service = null;
let browser = null;
let failed = false;
const watchdog = setTimeout(() => {
  console.error('timed out');
  service?.kill('SIGKILL');
  process.exit(1);
}, 240000);

try {
  const port = await freePort();
  const prepared = spawnSync(helper, [String(port), kEmail, kPassword], { env, encoding: 'utf8' });
  check(prepared.status === 0, `home prepared (${prepared.stderr.trim() || 'exit ' + prepared.status})`);

  service = spawn(orvanta, ['-service', '-manual'], { env, stdio: ['ignore', 'pipe', 'inherit'] });
  service.stdout.resume();
  let ended = null;
  const exited = new Promise((resolve) => service.once('exit', (code, signal) => {
    ended = { code, signal };
    resolve(ended);
  }));
  const base = `http://127.0.0.1:${port}`;
  check(await waitForPage(`${base}/logon`, kStepMs, () => ended !== null),
        `the service answers on port ${port}${ended ? ` (it ended: ${JSON.stringify(ended)})` : ''}`);

  browser = await chromium.launchPersistentContext(path.join(home, 'chromium-profile'), {
    executablePath: chromiumPath,
    headless: true,
    timeout: kStepMs,
    args: ['--no-sandbox', '--disable-background-networking', '--disable-gpu', '--disable-component-update',
           '--disable-sync', '--no-first-run'],
  });
  browser.setDefaultTimeout(kStepMs);
  browser.setDefaultNavigationTimeout(kStepMs);
  const page = browser.pages()[0] || (await browser.newPage());
  page.on('pageerror', (error) => { failed = true; console.error(`page script error: ${error.message}`); });

  await page.goto(`${base}/logon?onok=changepassword`);
  check((await page.title()) === 'Orvanta - ログイン', 'the title is "Orvanta - ログイン"');
  const email = page.locator('input[name="101"]');
  const password = page.locator('input[name="102"]');
  const logon = page.locator('input[type="submit"][value="  ログイン  "]');
  check(await email.isVisible() && await password.isVisible() && await logon.isVisible(),
        'e-mail, password and the logon button are shown');
  check((await password.getAttribute('type')) === 'password', 'the password is a password field');

  // A page that reloads loses this mark.
  await page.evaluate(() => { window.notReloaded = true; });
  await email.fill(kEmail);
  await password.fill('wrong-password');
  await logon.click();
  const message = page.locator('#invalidTag');
  await message.waitFor({ timeout: kStepMs });
  check((await message.innerText()).trim() === kRefused, 'a wrong password shows the refusal');
  check(await page.evaluate(() => window.notReloaded === true), 'the refusal comes without a reload');
  check(await page.evaluate(() => {
    let row = document.getElementById('invalidTag');
    while (row && row.tagName !== 'TR') row = row.parentNode;
    const next = row && row.nextElementSibling;
    return !!next && !!next.querySelector('input[name="101"]');
  }), 'the refusal stands at the e-mail control');
  check((await browser.cookies()).every((c) => c.name !== 'orvanta_sess'), 'no session after a refusal');
  await page.screenshot({ path: path.join(workDir, 'browser_logon.png'), fullPage: true });

  await password.fill(kPassword);
  await Promise.all([page.waitForURL(/\/changepassword$/, { timeout: kStepMs }), logon.click()]);
  check(true, 'the right password lands on the next page');
  await page.waitForLoadState('load');
  check((await page.content()).includes(`ログイン ${kEmail}`), 'the next page names the logged-on account');
  const session = (await browser.cookies()).find((c) => c.name === 'orvanta_sess');
  check(!!session && session.value.length > 0, 'the session cookie is set');
  check(session.httpOnly, 'the session cookie is HttpOnly');
  check(session.sameSite === 'Lax' || session.sameSite === 'Strict', `the session cookie is SameSite (${session.sameSite})`);
  check(!(await page.evaluate(() => document.cookie)).includes('orvanta_sess'), 'page scripts cannot read the session');

  await browser.close();
  browser = null;
  service.kill('SIGTERM');
  const end = await exited;
  service = null;
  check(end.code === 0, `the service stops cleanly (${JSON.stringify(end)})`);
} catch (error) {
  failed = true;
  console.error(error.stack || String(error));
} finally {
  if (browser) await browser.close().catch(() => {});
  if (service) service.kill('SIGKILL');
  clearTimeout(watchdog);
  fs.rmSync(home, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
