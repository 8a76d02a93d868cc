// The editors' working drafts across two businesses whose draft numbers clash: a user of
// Bの会社 saves DFT1…DFT5, 既定の会社 holds DFT1…DFT4, and its next new invoice is DFT5 too.
// An editor left open across a business switch (in the same tab, in a second tab, then a
// log-off), a browser closed, a schedule page left and the engine killed with editors
// open: every draft a user saved in either business stays byte for byte, no unsaved copy
// is left behind once its session is gone, and no list shows any account a draft nobody
// saved.
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, standardHome, check, until, kAdmin, kUser, kViewer, kPassword, kDefaultCompany,
         kCompanyB } from './kit.mjs';
import { chooseCustomer, press } from './editorkit.mjs';

const kBee = 'bee@example.jp';
const kEditingEnded = 'この請求書の編集は終了しています。もう一度開いてください。';
const kDraftTables = ['InvoicesDrafts', 'OrdersDrafts', 'QuotesDrafts', 'CreditNotesDrafts'];
const kSavedA = ['DFT1', 'DFT2', 'DFT3', 'DFT4'];
const kSavedB = ['DFT1', 'DFT2', 'DFT3', 'DFT4', 'DFT5'];

const yen = (business) => ['record', business, 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0',
                           'CurrencyOrder=0', 'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'];

const setup = [
  ...standardHome(),
  ['account', kBee, kPassword, '2', '1', `"${kCompanyB}",`, ''],
  yen(''),
  yen('b'),
  ['record', '', 'Customers', '甲社', 'Balance=0'],
  ['record', '', 'Items', 'NOTE', 'Description=ノート', 'Value=500'],
  ['record', 'b', 'Customers', '乙社', 'Balance=0'],
  ...kSavedA.map((id, n) => ['record', '', 'InvoicesDrafts', id, 'Customer=甲社', `Date=2024-01-0${n + 1}`,
                             `Notes=既定の会社の下書き${n}`, 'IsDraft=1', 'Total=0']),
  ['record', '', 'Misc', 'Invoice', 'DraftNumber=5'],
];

// The draft files of both businesses, as "A/InvoicesDrafts/DFT5.dat" → contents.
function draftFiles(kit) {
  const files = {};
  for (const [label, folder] of [['A', kit.shared], ['B', path.join(kit.shared, 'MultiBus', 'b')]]) {
    for (const table of kDraftTables) {
      const tableFolder = path.join(folder, table);
      if (!fs.existsSync(tableFolder)) continue;
      for (const name of fs.readdirSync(tableFolder).filter((n) => n.endsWith('.dat')))
        files[`${label}/${table}/${name}`] = fs.readFileSync(path.join(tableFolder, name), 'latin1');
    }
  }
  return files;
}

// Every saved draft as it was, byte for byte; and the files beside them, which can only
// be unsaved copies of editors still open.
function checkSaved(kit, saved, what) {
  const now = draftFiles(kit);
  const changed = Object.keys(saved).filter((name) => now[name] !== saved[name]);
  check(changed.length === 0, `${what}: every saved draft of both businesses is as it was (${changed})`);
  return Object.keys(now).filter((name) => !(name in saved));
}

function checkNoCopies(kit, saved, what) {
  const left = checkSaved(kit, saved, what);
  check(left.length === 0, `${what}: no unsaved copy is left (${left})`);
}

// The draft ids the invoice list shows, on its draft tab and its tab of everything.
async function listedDrafts(kit, page) {
  const shown = {};
  for (const type of ['draft', 'all']) {
    await page.goto(`${kit.base}/invoicelist?type=${type}`);
    shown[type] = (await page.locator('table.hltbl tr').evaluateAll((trs) => trs.flatMap((tr) =>
      [...tr.querySelectorAll('td')].map((td) => td.innerText.trim()).filter((text) => /^DFT\d+$/.test(text)))))
      .sort().join(',');
  }
  return shown;
}

async function checkLists(kit, readers, what) {
  for (const [label, page, expected] of readers) {
    const shown = await listedDrafts(kit, page);
    check(shown.draft === expected.join(',') && shown.all === expected.join(','),
          `${what}: ${label} is listed only the drafts users saved (${shown.draft} / ${shown.all})`);
  }
}

async function chooseBusiness(page, kit, name) {
  await page.goto(`${kit.base}/chooseprofile?onok=main&oncancel=main`);
  await page.locator('select[name="104"]').selectOption({ label: name });
  await Promise.all([page.waitForURL(/\/main$/), page.locator('input[type="submit"][name="submit"]').first().click()]);
}

// A new invoice from the main page's task, as a user opens one; its working draft's id.
async function newInvoice(kit, page, customer) {
  await page.goto(`${kit.base}/main`);
  await Promise.all([page.waitForURL(/\/invoiceprop/), page.locator('a', { hasText: '新規請求書を作成' }).click()]);
  await page.waitForLoadState('load');
  if (customer) await chooseCustomer(page, customer);
  return page.locator('input[name="id"]').inputValue();
}

async function sessionFile(kit, context) {
  const cookie = (await context.cookies()).find((c) => c.name === 'orvanta_sess');
  return path.join(kit.shared, 'SessionData', `${cookie.value}.sess`);
}

// A week and a day without a request: the session has expired.
function expire(file) {
  const old = new Date(Date.now() - 8 * 86400 * 1000);
  fs.utimesSync(file, old, old);
}

runBrowserTest(async (kit) => {
  // B's user saves five drafts, the last one "B社の大事な下書き4".
  const bee = await kit.logOn(kBee);
  check(bee.page.url().endsWith('/main'), 'the user of B works in B');
  for (let n = 0; n < 5; n++) {
    await newInvoice(kit, bee.page, '乙社');
    await bee.page.locator('[id="155"]').fill(`B社の大事な下書き${n}`);
    await Promise.all([bee.page.waitForURL(/\/invoicelist/), press(bee.page, '下書きとして保存')]);
  }
  check(kit.record('b', 'InvoicesDrafts', 'DFT5')?.Notes === 'B社の大事な下書き4', 'B holds its saved DFT1…DFT5');
  const saved = draftFiles(kit);
  check(Object.keys(saved).length === 9, `both businesses hold their saved drafts (${Object.keys(saved)})`);

  // Readers of every account, each in a session of its own.
  const viewer = await kit.logOn(kViewer);
  const reader = await kit.logOn(kUser);
  const beeReader = await kit.logOn(kBee);
  const readers = [['the viewer of 既定の会社', viewer.page, kSavedA], ['the user of 既定の会社', reader.page, kSavedA],
                   ['the user of Bの会社', beeReader.page, kSavedB]];

  // The reproduction: the administrator opens 新規請求書 in 既定の会社 (DFT5 there) and
  // chooses Bの会社 without cancelling.
  const admin = await kit.logOn(kAdmin);
  check(admin.page.url().endsWith('/chooseprofile'), 'the administrator chooses a business first');
  await chooseBusiness(admin.page, kit, kDefaultCompany);
  check(await newInvoice(kit, admin.page, '甲社') === 'DFT5', "the new invoice's working draft is DFT5, as B's saved one");
  await chooseBusiness(admin.page, kit, kCompanyB);
  checkNoCopies(kit, saved, 'a switch with the editor open in the same tab');
  await checkLists(kit, [...readers, ['the administrator in Bの会社', admin.page, kSavedB]], 'after the switch');

  // The same through a second tab: the editor stays open in the first.
  await chooseBusiness(admin.page, kit, kDefaultCompany);
  const editor = admin.page;
  check(await newInvoice(kit, editor, '甲社') === 'DFT5', 'the editor in 既定の会社 works on DFT5 again');
  const second = kit.watch(await admin.context.newPage(), 'admin, second tab');
  await chooseBusiness(second, kit, kCompanyB);
  checkNoCopies(kit, saved, 'a switch in a second tab');
  // The form left open records nothing and its Cancel drops nothing in either business.
  await press(editor, '下書きとして保存');
  await editor.locator('#errorTag').waitFor({ timeout: 60000 });
  check((await editor.locator('#errorTag').innerText()).trim() === kEditingEnded,
        'the form left in 既定の会社 is told its editing has ended');
  await Promise.all([editor.waitForURL(/\/invoicelist/), press(editor, 'キャンセル')]);
  checkNoCopies(kit, saved, "the old form's save and Cancel");

  // A log-off after a switch: the editor left open in 既定の会社 (DFT5), the second tab
  // switched to Bの会社 and editing there (DFT6).
  await chooseBusiness(editor, kit, kDefaultCompany);
  check(await newInvoice(kit, editor, '甲社') === 'DFT5', 'the editor in 既定の会社 works on DFT5');
  await chooseBusiness(second, kit, kCompanyB);
  check(await newInvoice(kit, second, '乙社') === 'DFT6', 'an editor in Bの会社 works on DFT6');
  // The invoice editor shows no links at the top: the address is typed.
  await second.goto(`${kit.base}/logoff`);
  checkNoCopies(kit, saved, 'a log-off after the switch');
  await admin.context.close();

  // Editors abandoned: a browser closed with a customer and a row typed, one left at the
  // schedule page, one of B closed.
  const closed = await kit.logOn(kUser);
  await newInvoice(kit, closed.page, '甲社');
  await closed.page.locator('button', { hasText: '品目を追加' }).click();
  await closed.page.locator('[id="401"]').fill('NOTE');
  await closed.page.locator('[id="401"]').blur();
  const closedSession = await sessionFile(kit, closed.context);
  await closed.context.close();
  const scheduled = await kit.logOn(kUser);
  const work = await newInvoice(kit, scheduled.page, '甲社');
  await scheduled.page.locator('button', { hasText: '品目を追加' }).click();
  await scheduled.page.locator('[id="401"]').fill('NOTE');
  await scheduled.page.locator('[id="401"]').blur();
  await Promise.all([scheduled.page.waitForURL(/\/invoiceschedulesave/), press(scheduled.page, '定期発行として保存')]);
  const scheduledSession = await sessionFile(kit, scheduled.context);
  await scheduled.context.close();
  const closedB = await kit.logOn(kBee);
  await newInvoice(kit, closedB.page, '乙社');
  const closedBSession = await sessionFile(kit, closedB.context);
  await closedB.context.close();
  const open = checkSaved(kit, saved, 'editors abandoned');
  check(open.length === 3 && open.includes(`A/InvoicesDrafts/${work}.dat`),
        `their three copies wait for their sessions (${open})`);
  const lister = await kit.logOn(kAdmin);
  await checkLists(kit, [...readers, ['the administrator in Bの会社', lister.page, kSavedB]], 'editors abandoned');
  await chooseBusiness(lister.page, kit, kDefaultCompany);
  await checkLists(kit, [['the administrator in 既定の会社', lister.page, kSavedA]], 'editors abandoned');

  // The engine killed with editors open in both businesses. A session that ended while
  // no engine ran (as the windows' account page ends them) leaves nobody to come back.
  const a = await kit.logOn(kUser);
  await newInvoice(kit, a.page, '甲社');
  const b = await kit.logOn(kBee);
  await newInvoice(kit, b.page, '乙社');
  const gone = await sessionFile(kit, a.context);
  const restarted = await kit.killAndRestart(() => fs.unlinkSync(gone));
  check(restarted, 'the engine answers again after the kill');
  const kept = checkSaved(kit, saved, 'the engine killed with editors open');
  check(kept.length === 4, `the start dropped the copy of the session that is gone, and kept four (${kept})`);
  await checkLists(kit, readers, 'after the kill');
  // A week later the abandoned sessions have expired: any request ends them, with their copies.
  for (const file of [closedSession, scheduledSession, closedBSession]) expire(file);
  await viewer.page.goto(`${kit.base}/main`);
  await b.page.goto(`${kit.base}/logoff`);
  check(await until(() => checkSaved(kit, saved, 'sessions ended').length === 0),
        'every unsaved copy went with its session');
  checkNoCopies(kit, saved, 'in the end');
  await checkLists(kit, readers, 'in the end');
}, { setup });
