// Invoice editors abandoned in two businesses whose draft numbers clash: a browser closed
// with a customer and a row typed, one left at the schedule page, one of Bの会社 closed,
// then the engine killed with editors open in both. No list shows any account a draft
// nobody saved; every draft a user saved stays byte for byte; an unsaved copy goes when
// its session ends or expires, and one whose session ended while no engine ran goes at
// the next start.
import fs from 'node:fs';
import { runBrowserTest, check, until, kAdmin, kUser, kDefaultCompany } from './kit.mjs';
import { press } from './editorkit.mjs';
import { setup, savedOfB, kBee, kSavedA, draftFiles, checkSaved, checkNoCopies, checkLists, chooseBusiness,
         newInvoice, sessionFile, expire, logOnReaders } from './workingdrafts.mjs';

// A new invoice with a customer and a row typed, the way a user leaves one.
async function typedInvoice(kit, page) {
  const work = await newInvoice(kit, page, '甲社');
  await page.locator('button', { hasText: '品目を追加' }).click();
  await page.locator('[id="401"]').fill('NOTE');
  await page.locator('[id="401"]').blur();
  return work;
}

runBrowserTest(async (kit) => {
  const saved = draftFiles(kit);
  check(Object.keys(saved).length === 9, `both businesses hold their saved drafts (${Object.keys(saved)})`);
  const readers = await logOnReaders(kit);

  const closed = await kit.logOn(kUser);
  await typedInvoice(kit, closed.page);
  const closedSession = await sessionFile(kit, closed.context);
  await closed.context.close();
  const scheduled = await kit.logOn(kUser);
  const work = await typedInvoice(kit, scheduled.page);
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
  const admin = await kit.logOn(kAdmin);
  await chooseBusiness(admin.page, kit, kDefaultCompany);
  await checkLists(kit, [...readers, ['the administrator in 既定の会社', admin.page, kSavedA]], 'editors abandoned');

  // The engine killed with editors open in both businesses. A session that ended while
  // no engine ran (as the windows' web access page ends an account's sessions) leaves
  // nobody to come back to its copy.
  const a = await kit.logOn(kUser);
  await newInvoice(kit, a.page, '甲社');
  const b = await kit.logOn(kBee);
  await newInvoice(kit, b.page, '乙社');
  const gone = await sessionFile(kit, a.context);
  // Killed while the editors stand idle: a reply cut off by the kill is the browser's
  // error, not a page's.
  check(await kit.requestsSettled(a.page, b.page), 'the editors wait with no request under way');
  check(await kit.killAndRestart(() => fs.unlinkSync(gone)), 'the engine answers again after the kill');
  const kept = checkSaved(kit, saved, 'the engine killed with editors open');
  check(kept.length === 4, `the start dropped the copy of the session that is gone, and kept four (${kept})`);
  await checkLists(kit, [...readers, ['the administrator in 既定の会社', admin.page, kSavedA]], 'after the kill');

  // A week later the abandoned sessions have expired: any request ends them, with their
  // copies; the last one goes with its log-off.
  for (const file of [closedSession, scheduledSession, closedBSession]) expire(file);
  await readers[0][1].goto(`${kit.base}/main`);
  await b.page.goto(`${kit.base}/logoff`);
  check(await until(() => checkSaved(kit, saved, 'sessions ended').length === 0),
        'every unsaved copy went with its session');
  checkNoCopies(kit, saved, 'in the end');
  await checkLists(kit, readers, 'in the end');
}, { setup: [...setup, ...savedOfB] });
