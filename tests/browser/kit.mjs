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

// Clicks something that submits a form and waits for the new page to load. Waiting for
// the "load" state alone would return at once on the page that is already loaded.
export async function clickAndLoad(page, locator) {
  await Promise.all([page.waitForEvent('framenavigated', (frame) => frame === page.mainFrame()), locator.click()]);
  await page.waitForLoadState('load');
}

// Presses "変更を保存" on an editor and waits for the refusal message; its text and
// whether it stands in the row just above controlId. The focused field is left first:
// a blur handler's alert raised by the button's own press can swallow the click.
export async function saveAndReadRefusal(page, controlId) {
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  await page.locator('input[type="submit"][value="変更を保存"]').first().click();
  const message = page.locator('#invalidTag');
  await message.waitFor({ timeout: 60000 });
  const placed = await page.evaluate((id) => {
    let row = document.getElementById('invalidTag');
    while (row && row.tagName !== 'TR') row = row.parentNode;
    const next = row && row.nextElementSibling;
    return !!next && !!next.querySelector(`[name="${id}"]`);
  }, String(controlId));
  return { text: (await message.innerText()).trim(), placed };
}

// The suite's own deadline (runBrowserTest sets it a little before its watchdog fires).
let suiteDeadline = Date.now() + 280000;

// Polls condition() (which may be async) until it holds or the suite's deadline has
// passed; its last value. A wait on the machine's speed is a wait on a condition.
// Requests under way per watched page.
const inFlight = new WeakMap();

export async function until(condition) {
  for (;;) {
    const value = await condition();
    if (value || Date.now() > suiteDeadline) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Runs action, which makes the page send one XMLHttpRequest, and waits until the page's
// own handlers of its answer have run: a listener added at send time hears "loadend"
// after them (the reply event alone comes before them).
export async function afterPageRequest(page, action) {
  const before = await page.evaluate(() => {
    if (window.__requestsDone === undefined) {
      window.__requestsDone = 0;
      const send = XMLHttpRequest.prototype.send;
      XMLHttpRequest.prototype.send = function (...args) {
        this.addEventListener('loadend', () => { window.__requestsDone++; });
        return send.apply(this, args);
      };
    }
    return window.__requestsDone;
  });
  await action();
  await page.waitForFunction((count) => window.__requestsDone > count, before);
}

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

// Ports handed out by this process: a port is free until its user binds it, so one
// chosen for the SMTP sink must not be handed out again to the service started before it.
const portsGiven = new Set();

export async function freePort() {
  for (let attempt = 0; attempt < 200; attempt++) {
    const port = 20000 + Math.floor(Math.random() * 12000);
    if (portsGiven.has(port)) continue;
    if (await tryPort(port)) {
      portsGiven.add(port);
      return port;
    }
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

// A business in yen without decimals and with the two consumption-tax rates, 10 % as the
// default and 8 % reduced: the records a money test starts from after standardHome().
export function yenTwoRates() {
  return [
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=2', 'TaxName1=消費税(10%)', 'TaxRate1=10', 'TaxName2=消費税(8%)',
   'TaxRate2=8', 'DefaultRate=1', 'TaxInclusive=0'],
  ];
}

// A business in yen without decimals with one consumption-tax rate of 10 %, past the
// invoice editor's first-time choice: the records an invoice page's test starts from
// after standardHome().
export function yenOneRate() {
  return [
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Company', 'Name=既定の会社'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Misc', 'Invoice', 'FirstTimeUse=0'],
  ];
}

// Waits for the page to answer; gives up at once when stopped() says the service has
// ended (it will never answer then).
async function waitForPage(url, timeoutMs, stopped) {
  for (const end = Date.now() + timeoutMs; Date.now() < end && !stopped();) {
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

async function waitFor(condition, timeoutMs) {
  for (const end = Date.now() + timeoutMs; Date.now() < end;) {
    if (condition()) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return condition();
}

// True when process pid itself listens on the TCP port (its socket in /proc/net/tcp*).
function listensOn(pid, port) {
  const inodes = new Set();
  try {
    for (const fd of fs.readdirSync(`/proc/${pid}/fd`)) {
      const link = fs.readlinkSync(`/proc/${pid}/fd/${fd}`);
      const match = /^socket:\[(\d+)\]$/.exec(link);
      if (match) inodes.add(match[1]);
    }
  } catch {
    return false;
  }
  const hexPort = port.toString(16).toUpperCase().padStart(4, '0');
  for (const table of ['/proc/net/tcp', '/proc/net/tcp6']) {
    let lines = [];
    try {
      lines = fs.readFileSync(table, 'utf8').trim().split('\n').slice(1);
    } catch {
      continue;
    }
    for (const line of lines) {
      const fields = line.trim().split(/\s+/);
      // Local address, state (0A: listening) and inode.
      if (fields[1].endsWith(`:${hexPort}`) && fields[3] === '0A' && inodes.has(fields[9])) return true;
    }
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
    this.engineEndReports = [];
    this.home = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-browser-'));
    this.env = {
      ...process.env,
      HOME: this.home,
      XDG_DATA_HOME: path.join(this.home, '.local/share'),
      XDG_CONFIG_HOME: path.join(this.home, '.config'),
      XDG_CACHE_HOME: path.join(this.home, '.cache'),
      // A sanitized service renders PDFs: the font library's process-wide configuration
      // is no leak of ours.
      LSAN_OPTIONS: process.env.LSAN_OPTIONS ||
        `suppressions=${path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../tools/lsan.supp')}`,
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
    await this.startService(setup);
    this.browser = await this.chromium.launch({
      executablePath: this.chromiumPath,
      headless: true,
      // Chromium itself starts slowly on a loaded machine (the library's default is 30 s).
      timeout: 60000,
      args: ['--no-sandbox', '--disable-background-networking', '--disable-gpu', '--disable-component-update',
             '--disable-sync', '--no-first-run'],
    });
  }

  // The home made with setup and the engine serving it, as start() has them before the
  // browser comes.
  async startService(setup) {
    this.helper(setup);
    // A free port may be taken by another program (another test's service) before this
    // one binds it, and a page would then come from that program: the service counts as
    // started only once it listens on the port itself; else it starts again on another.
    for (let attempt = 1; ; attempt++) {
      this.port = await freePort();
      this.helper([['port', String(this.port)]]);
      const running = this.spawnService();
      const ended = () => running.ended;
      this.base = `http://127.0.0.1:${this.port}`;
      const pid = this.service.pid;
      const listening = await waitFor(() => ended() !== null || this.bindFailed() || listensOn(pid, this.port), 60000) &&
        ended() === null && listensOn(pid, this.port);
      if (!listening && ended() === null && this.bindFailed() && attempt < 3) {
        console.log(`port ${this.port} was taken by another program; starting again on another`);
        this.service.kill('SIGTERM');
        await this.exited;
        fs.rmSync(path.join(this.shared, 'Logs'), { recursive: true, force: true });
        continue;
      }
      const answers = listening && (await waitForPage(`${this.base}/logon`, 60000, () => ended() !== null));
      if (!answers) this.printLogs();
      check(answers, `the service answers on port ${this.port}${ended() ? ` (it ended: ${JSON.stringify(ended())})` : ''}`);
      break;
    }
  }

  // Starts the engine as the README does, on this.port; { ended } becomes its exit once
  // it has ended. What it writes on its error output shows as it comes; an engine that
  // ends by a signal other than the test's own SIGKILL has it printed once more, with
  // the backtrace its crash handling wrote there made readable (engineEndReports keeps
  // each such print).
  spawnService() {
    const running = { ended: null };
    const service = spawn(this.orvanta, ['-service', '-manual'], { env: this.env, stdio: ['ignore', 'pipe', 'pipe'] });
    this.service = service;
    service.stdout.resume();
    let errorOutput = '';
    service.stderr.on('data', (chunk) => {
      process.stderr.write(chunk);
      errorOutput = (errorOutput + chunk.toString('utf8')).slice(-(1 << 20));
    });
    const stderrClosed = new Promise((resolve) => service.stderr.once('close', resolve));
    this.exited = new Promise((resolve) => service.once('exit', async (code, signal) => {
      running.ended = { code, signal };
      if (signal && signal !== 'SIGKILL') {
        // The rest of its output, unless a process it started holds the pipe open.
        await Promise.race([stderrClosed, new Promise((resolve) => setTimeout(resolve, 10000))]);
        this.reportEngineEnd(`the engine ended by ${signal}`, errorOutput);
      }
      resolve(running.ended);
    }));
    return running;
  }

  // Prints why the engine ended and its error output, each backtrace frame followed by
  // the functions and lines it stands for (tools/readable_backtrace.py).
  reportEngineEnd(why, errorOutput) {
    const tool = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../tools/readable_backtrace.py');
    const run = spawnSync('python3', [tool], { input: errorOutput, encoding: 'utf8', maxBuffer: 1 << 24 });
    const text = `${why}; the engine's error output:\n${run.status === 0 ? run.stdout : errorOutput}`;
    console.error(text);
    this.engineEndReports.push(text);
  }

  // Ends the engine at once, as a crash would (SIGKILL), runs whileDown (what happens
  // while no engine runs), and starts it again on its port; true once it answers.
  async killAndRestart(whileDown = () => {}) {
    this.service.kill('SIGKILL');
    await this.exited;
    await whileDown();
    const running = this.spawnService();
    return waitForPage(`${this.base}/logon`, 60000, () => running.ended !== null);
  }

  // True when the service's log says its web server could not bind its port.
  bindFailed() {
    const folder = path.join(this.shared, 'Logs');
    try {
      return fs.readdirSync(folder).some((name) =>
        fs.readFileSync(path.join(folder, name), 'utf8').includes('TCP/IPポートにバインドできませんでした'));
    } catch {
      return false;  // no log yet
    }
  }

  // The service's log files, for a start that failed.
  printLogs() {
    const walk = (folder) => {
      for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
        const full = path.join(folder, entry.name);
        if (entry.isDirectory() && entry.name !== 'chromium-profile') walk(full);
        else if (entry.isFile() && /(\.log|履歴\.txt)$/i.test(entry.name))
          console.error(`--- ${path.relative(this.home, full)}\n${fs.readFileSync(full, 'utf8').slice(-4000)}`);
      }
    };
    walk(this.home);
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
    // Requests the page has under way, for requestsSettled.
    inFlight.set(page, 0);
    page.on('request', () => inFlight.set(page, inFlight.get(page) + 1));
    for (const end of ['requestfinished', 'requestfailed']) page.on(end, () => inFlight.set(page, inFlight.get(page) - 1));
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
  // With manual set, a redirect is not followed: the reply is the redirect itself.
  async post(page, target, fields, manual = false) {
    return page.evaluate(async ({ target, fields, manual }) => {
      const reply = await fetch(target, { method: 'POST', body: new URLSearchParams(fields), credentials: 'same-origin',
                                          redirect: manual ? 'manual' : 'follow' });
      return { status: reply.status, text: await reply.text(), url: reply.url };
    }, { target, fields, manual });
  }

  // Follows a help link as a user does, a click that opens the help in a window of its
  // own. No test leaves the machine: pages of other sites are answered here. The address
  // the new window shows and whether it loaded a page of another site.
  async followHelp(page, link) {
    const context = page.context();
    const own = new URL(this.base).origin;
    const elsewhere = (url) => url.origin !== own;
    const answer = (route) => route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8',
                                              body: '<html><head><title>online help</title></head></html>' });
    await context.route(elsewhere, answer);
    try {
      const [shown] = await Promise.all([context.waitForEvent('page'), link.click()]);
      await shown.waitForLoadState('load');
      const result = { url: new URL(shown.url()), online: (await shown.title()) === 'online help' };
      await shown.close();
      return result;
    } finally {
      await context.unroute(elsewhere, answer);
    }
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

  // True once none of the pages has a request under way (false at the suite's end): what
  // a user left open is idle, as a page is before the engine is stopped on purpose.
  async requestsSettled(...pages) {
    return until(() => pages.every((page) => inFlight.get(page) === 0));
  }

  checkNoErrors() {
    check(this.errors.length === 0, `no page, console or server errors${this.errors.length ? ':\n  ' + this.errors.join('\n  ') : ''}`);
  }

  async close() {
    // Bounded for the same reason as closePage; the browser goes with this process.
    if (this.browser) {
      await Promise.race([this.browser.close().catch(() => {}), new Promise((resolve) => setTimeout(resolve, 20000))]);
    }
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

// Chromium may acknowledge a close that races a navigation commit (a page refreshing
// itself at once, as the download redirect page does) without closing the page, and the
// close then never settles: ask again a few times, each wait bounded.
export async function closePage(page) {
  for (let attempt = 0; attempt < 3 && !page.isClosed(); ++attempt) {
    await Promise.race([page.close().catch(() => {}), new Promise((resolve) => setTimeout(resolve, 5000))]);
  }
}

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
  // Room for a failed wait to report itself and the service to stop before the watchdog.
  suiteDeadline = Date.now() + timeoutMs - 15000;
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
