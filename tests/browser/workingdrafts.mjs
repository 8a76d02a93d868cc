// What the working-draft browser runs share: two businesses whose draft numbers clash
// (既定の会社 holds DFT1…DFT4 and its next new invoice is DFT5, Bの会社's user saves
// DFT1…DFT5), the draft files of both read byte for byte, the invoice lists as each
// account sees them, and the user's steps: choosing a business, opening a new invoice.
import fs from 'node:fs';
import path from 'node:path';
import { standardHome, check, kUser, kViewer, kPassword, kCompanyB } from './kit.mjs';
import { chooseCustomer, press } from './editorkit.mjs';

export const kBee = 'bee@example.jp';
export const kEditingEnded = 'この請求書の編集は終了しています。もう一度開いてください。';
const kDraftTables = ['InvoicesDrafts', 'OrdersDrafts', 'QuotesDrafts', 'CreditNotesDrafts'];
export const kSavedA = ['DFT1', 'DFT2', 'DFT3', 'DFT4'];
export const kSavedB = ['DFT1', 'DFT2', 'DFT3', 'DFT4', 'DFT5'];

const yen = (business) => ['record', business, 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0',
                           'CurrencyOrder=0', 'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'];

export const setup = [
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
export function draftFiles(kit) {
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
export function checkSaved(kit, saved, what) {
  const now = draftFiles(kit);
  const changed = Object.keys(saved).filter((name) => now[name] !== saved[name]);
  check(changed.length === 0, `${what}: every saved draft of both businesses is as it was (${changed})`);
  return Object.keys(now).filter((name) => !(name in saved));
}

export function checkNoCopies(kit, saved, what) {
  const left = checkSaved(kit, saved, what);
  check(left.length === 0, `${what}: no unsaved copy is left (${left})`);
}

// The draft ids the invoice list shows, on its draft tab and its tab of everything.
export async function listedDrafts(kit, page) {
  const shown = {};
  for (const type of ['draft', 'all']) {
    await page.goto(`${kit.base}/invoicelist?type=${type}`);
    shown[type] = (await page.locator('table.hltbl tr').evaluateAll((trs) => trs.flatMap((tr) =>
      [...tr.querySelectorAll('td')].map((td) => td.innerText.trim()).filter((text) => /^DFT\d+$/.test(text)))))
      .sort().join(',');
  }
  return shown;
}

export async function checkLists(kit, readers, what) {
  for (const [label, page, expected] of readers) {
    const shown = await listedDrafts(kit, page);
    check(shown.draft === expected.join(',') && shown.all === expected.join(','),
          `${what}: ${label} is listed only the drafts users saved (${shown.draft} / ${shown.all})`);
  }
}

export async function chooseBusiness(page, kit, name) {
  await page.goto(`${kit.base}/chooseprofile?onok=main&oncancel=main`);
  await page.locator('select[name="104"]').selectOption({ label: name });
  await Promise.all([page.waitForURL(/\/main$/), page.locator('input[type="submit"][name="submit"]').first().click()]);
}

// A new invoice from the main page's task, as a user opens one; its working draft's id.
export async function newInvoice(kit, page, customer) {
  await page.goto(`${kit.base}/main`);
  await Promise.all([page.waitForURL(/\/invoiceprop/), page.locator('a', { hasText: '新規請求書を作成' }).click()]);
  await page.waitForLoadState('load');
  if (customer) await chooseCustomer(page, customer);
  return page.locator('input[name="id"]').inputValue();
}

export async function sessionFile(kit, context) {
  const cookie = (await context.cookies()).find((c) => c.name === 'orvanta_sess');
  return path.join(kit.shared, 'SessionData', `${cookie.value}.sess`);
}

// A week and a day without a request: the session has expired.
export function expire(file) {
  const old = new Date(Date.now() - 8 * 86400 * 1000);
  fs.utimesSync(file, old, old);
}

// B's drafts as its user saved them, for a run that starts from them.
export const savedOfB = [
  ...kSavedB.map((id, n) => ['record', 'b', 'InvoicesDrafts', id, 'Customer=乙社', `Date=2024-02-0${n + 1}`,
                             `Notes=B社の大事な下書き${n}`, 'IsDraft=1', 'Total=0']),
  ['record', 'b', 'Misc', 'Invoice', 'DraftNumber=6'],
];

// B's user saves DFT1…DFT5 in the browser, the last one "B社の大事な下書き4".
export async function saveDraftsOfB(kit, page) {
  for (let n = 0; n < 5; n++) {
    await newInvoice(kit, page, '乙社');
    await page.locator('[id="155"]').fill(`B社の大事な下書き${n}`);
    await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '下書きとして保存')]);
  }
}

// A reader of every account that works in one business, each in a session of its own:
// [who, page, the drafts its list shows].
export async function logOnReaders(kit) {
  return [['the viewer of 既定の会社', (await kit.logOn(kViewer)).page, kSavedA],
          ['the user of 既定の会社', (await kit.logOn(kUser)).page, kSavedA],
          ['the user of Bの会社', (await kit.logOn(kBee)).page, kSavedB]];
}
