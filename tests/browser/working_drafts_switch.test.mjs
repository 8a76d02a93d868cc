// A business switch with an invoice editor open, where the draft numbers of the two
// businesses clash: a user of Bの会社 saves DFT1…DFT5, then the administrator opens
// 新規請求書 in 既定の会社 (DFT5 there) and chooses Bの会社 without cancelling; the same
// through a second tab, with the form left open saving and cancelling after the switch;
// and a log-off after a switch. Every draft a user saved in either business stays byte
// for byte, no unsaved copy is left, and no list shows any account a draft nobody saved.
import { runBrowserTest, check, kAdmin, kDefaultCompany, kCompanyB } from './kit.mjs';
import { press } from './editorkit.mjs';
import { setup, kBee, kEditingEnded, kSavedB, draftFiles, checkNoCopies, checkLists, chooseBusiness, newInvoice,
         saveDraftsOfB, logOnReaders } from './workingdrafts.mjs';

runBrowserTest(async (kit) => {
  const bee = await kit.logOn(kBee);
  check(bee.page.url().endsWith('/main'), 'the user of B works in B');
  await saveDraftsOfB(kit, bee.page);
  check(kit.record('b', 'InvoicesDrafts', 'DFT5')?.Notes === 'B社の大事な下書き4', 'B holds its saved DFT1…DFT5');
  const saved = draftFiles(kit);
  check(Object.keys(saved).length === 9, `both businesses hold their saved drafts (${Object.keys(saved)})`);
  const readers = await logOnReaders(kit);

  // The reproduction, in one tab.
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
  // The form left open records nothing, and its Cancel drops nothing in either business.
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
  await checkLists(kit, readers, 'after the log-off');
}, { setup });
