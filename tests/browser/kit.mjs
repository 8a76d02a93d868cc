// The browser test kit of the web pages: a service on a temporary home, one headless
// Debian chromium per test file, contexts logged on as accounts of each privilege, and
// a watch that fails a test on any page error, console error or 5xx reply.
//   import { runBrowserTest } from './kit.mjs';
//   runBrowserTest(async (kit) => { ... }, { setup: [...helper lines] });
// The test file is run as: node <file> <orvanta> <web_home_helper> <work folder>, and
// exits 0 passed, 1 failed, 77 skipped (no chromium on this computer).
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export const kSkip = 77;
export const kPassword = 'secret1';
export const kDefaultCompany = '既定の会社';
export const kCompanyB = 'Bの会社';
// Accounts of each privilege made by standardHome(): administrator, user of the default
// business, view only, and a user whose "Profiles" is empty.
export const kAdmin = 'admin@example.jp';
export const kUser = 'user@example.jp';
export const kViewer = 'viewer@example.jp';
export const kNobody = 'nobody@example.jp';
export const kIPhone =
  'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1';

export function check(condition, what) {
  if (!condition) throw new Error(`check failed: ${what}`);
  console.log(`ok - ${what}`);
}

// A free port below the system's ephemeral range (32768 and up on Linux): a port the
// system handed out for listening could be taken as the local port of another test's
// outgoing connection before the service binds it.
function tryPort(port) {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.once('error', () => resolve(false));
    server.listen(port, '127.0.0.1', () => server.close(() => resolve(true)));
  });
}

export async function freePort() {
  for (let attempt = 0; attempt < 200; attempt++) {
    const port = 20000 + Math.floor(Math.random() * 12000);
    if (await tryPort(port)) return port;
  }
  throw new Error('no free port below the ephemeral range');
}

// The lines of a home with the default business, MultiBus business "b" and the four
// accounts (the default business's name quoted as "Profiles" keeps it).
export function standardHome() {
  const quoted = `"${kDefaultCompany}",`;
  return [
    ['business', '', kDefaultCompany],
    ['business', 'b', kCompanyB],
    ['account', kAdmin, kPassword, '1', '1', '', ''],
    ['account', kUser, kPassword, '2', '1', quoted, ''],
    ['account', kViewer, kPassword, '3', '1', quoted, ''],
    ['account', kNobody, kPassword, '2', '1', '', ''],
  ];
}

async function waitForPage(url, timeoutMs) {
  for (const end = Date.now() + timeoutMs; Date.now() < end;) {
    try {
      const reply = await fetch(url, { redirect: 'manual' });
      if (reply.status < 500) return true;
    } catch {
      // Not listening yet.
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

class Kit {
  constructor(orvanta, helper, workDir, chromium, chromiumPath) {
    this.orvanta = orvanta;
    this.helperPath = helper;
    this.workDir = workDir;
    this.chromium = chromium;
    this.chromiumPath = chromiumPath;
    this.errors = [];
    this.home = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-browser-'));
    this.env = {
      ...process.env,
      HOME: this.home,
      XDG_DATA_HOME: path.join(this.home, '.local/share'),
      XDG_CONFIG_HOME: path.join(this.home, '.config'),
      XDG_CACHE_HOME: path.join(this.home, '.cache'),
    };
  }

  // Runs helper commands (arrays of fields); the helper's standard output.
  helper(lines) {
    const input = lines.map((fields) => fields.join('\t')).join('\n') + '\n';
    const run = spawnSync(this.helperPath, ['--script'], { env: this.env, input, encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`web_home_helper failed: ${run.stderr.trim() || run.status}`);
    return run.stdout;
  }

  // The values of a record as an object, or null when it does not exist.
  record(business, table, id) {
    const out = this.helper([['dump', business, table, id]]);
    if (out.trim() === 'missing') return null;
    const values = {};
    for (const line of out.split('\n')) {
      const equals = line.indexOf('=');
      if (equals > 0) values[line.slice(0, equals)] = line.slice(equals + 1);
    }
    return values;
  }

  get shared() {
    if (!this.sharedPath) this.sharedPath = this.helper([['shared']]).trim();
    return this.sharedPath;
  }

  async start(setup) {
    this.port = await freePort();
    this.helper([['port', String(this.port)], ...setup]);
    this.service = spawn(this.orvanta, ['-service', '-manual'], { env: this.env, stdio: ['ignore', 'pipe', 'inherit'] });
    this.service.stdout.resume();
    this.exited = new Promise((resolve) => this.service.once('exit', (code, signal) => resolve({ code, signal })));
    this.base = `http://127.0.0.1:${this.port}`;
    check(await waitForPage(`${this.base}/logon`, 60000), `the service answers on port ${this.port}`);
    this.browser = await this.chromium.launch({
      executablePath: this.chromiumPath,
      headless: true,
      args: ['--no-sandbox', '--disable-background-networking', '--disable-gpu', '--disable-component-update',
             '--disable-sync', '--no-first-run'],
    });
  }

  // Fails the test on script errors, console errors and 5xx replies of the page.
  watch(page, label) {
    page.on('pageerror', (error) => this.errors.push(`${label}: page script error: ${error.message}`));
    page.on('console', (message) => {
      // The browser asks for a site icon by itself; the pages do not use one.
      if (message.type() === 'error' && !/favicon\.ico$/.test(message.location()?.url || ''))
        this.errors.push(`${label}: console error: ${message.text()}`);
    });
    page.on('response', (response) => {
      if (response.status() >= 500) this.errors.push(`${label}: ${response.status()} for ${response.url()}`);
      else if (response.status() === 404) this.errors.push(`${label}: 404 for ${response.url()}`);
    });
    return page;
  }

  async newContext(label, options = {}) {
    const context = await this.browser.newContext(options);
    // A machine shared with many builds can be slow; no wait here depends on a time.
    context.setDefaultTimeout(60000);
    const page = this.watch(await context.newPage(), label);
    return { context, page };
  }

  // A new context logged on as email; the page stands where the logon led.
  async logOn(email, options = {}) {
    const { context, page } = await this.newContext(email + (options.userAgent ? ' (phone)' : ''), options);
    await this.submitLogon(page, email, options.password || kPassword);
    return { context, page };
  }

  async submitLogon(page, email, password) {
    await page.goto(`${this.base}/logon`);
    await page.locator('input[name="101"]').fill(email);
    await page.locator('input[name="102"]').fill(password);
    await Promise.all([
      page.waitForURL((url) => !url.pathname.endsWith('/logon'), { timeout: 60000 }),
      page.locator('input[type="submit"][value="  ログイン  "]').click(),
    ]);
    await page.waitForLoadState('load');
  }

  // A form post from the page's own script (same origin, the page's cookies); the
  // reply's status and text.
  async post(page, target, fields) {
    return page.evaluate(async ({ target, fields }) => {
      const reply = await fetch(target, { method: 'POST', body: new URLSearchParams(fields), credentials: 'same-origin' });
      return { status: reply.status, text: await reply.text(), url: reply.url };
    }, { target, fields });
  }

  // The session's token as the pages hand it to their scripts.
  async token(page) {
    return page.evaluate(() => window.csrftoken || '');
  }

  // Every file of the Shared folder except sessions, logs and the web files, with its
  // contents: what "nothing changed" is measured against.
  snapshot() {
    const files = {};
    const walk = (folder) => {
      for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
        const full = path.join(folder, entry.name);
        const relative = path.relative(this.shared, full);
        if (/^(SessionData|Web|Logs?)(\/|$)/.test(relative)) continue;
        if (entry.isDirectory()) walk(full);
        else if (entry.isFile() && !/\.(lock|log)$/.test(entry.name)) files[relative] = fs.readFileSync(full, 'latin1');
      }
    };
    walk(this.shared);
    return files;
  }

  // The names of files that differ between two snapshots.
  static changes(before, after) {
    const names = new Set([...Object.keys(before), ...Object.keys(after)]);
    return [...names].filter((name) => before[name] !== after[name]).sort();
  }

  checkNoErrors() {
    check(this.errors.length === 0, `no page, console or server errors${this.errors.length ? ':\n  ' + this.errors.join('\n  ') : ''}`);
  }

  async close() {
    if (this.browser) await this.browser.close().catch(() => {});
    this.browser = null;
    let end = null;
    if (this.service) {
      this.service.kill('SIGTERM');
      end = await this.exited;
      this.service = null;
    }
    fs.rmSync(this.home, { recursive: true, force: true });
    return end;
  }
}

export { Kit };

export async function runBrowserTest(body, { setup = standardHome(), timeoutMs = 290000 } = {}) {
  const [orvanta, helper, workDir] = process.argv.slice(2);
  if (!orvanta || !helper || !workDir) {
    console.error('usage: node <test> <orvanta> <web_home_helper> <work folder>');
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
  const kit = new Kit(orvanta, helper, workDir, chromium, chromiumPath);
  let failed = false;
  const watchdog = setTimeout(() => {
    console.error('timed out');
    kit.service?.kill('SIGKILL');
    process.exit(1);
  }, timeoutMs);
  try {
    await kit.start(setup);
    await body(kit);
    kit.checkNoErrors();
    const end = await kit.close();
    check(end && end.code === 0, `the service stops cleanly (${JSON.stringify(end)})`);
  } catch (error) {
    failed = true;
    console.error(error.stack || String(error));
    if (kit.errors.length) console.error(kit.errors.join('\n'));
    await kit.close().catch(() => {});
  } finally {
    clearTimeout(watchdog);
  }
  process.exit(failed ? 1 : 0);
}
