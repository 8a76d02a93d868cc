// The safety table over the item pages and the quote filter page, and canaries in item codes, names and dates
// through the list and the editor.
import { runBrowserTest, standardHome, check, kAdmin, kViewer, kUser, kIPhone, kDefaultCompany } from './kit.mjs';
import { runSafetyTable, checkCanaries, kCanaryImage, kCanaryScript } from './safety.mjs';

const setup = [
  ...standardHome(),
  ['account', kAdmin, 'secret1', '1', '1', '', kDefaultCompany],
  ['record', '', 'Items', 'PEN', 'Description=ペン', 'Value=1000'],
  ['record', '', 'Items', kCanaryImage, 'Description=' + kCanaryScript, 'Value=5', 'LastUsed=' + kCanaryImage],
  ['record', '', 'Items', kCanaryScript, 'Description=' + kCanaryImage, 'Value=5', 'LastUsed=' + kCanaryScript],
];

runBrowserTest(async (kit) => {
  const admin = await kit.logOn(kAdmin);
  const viewer = await kit.logOn(kViewer);

  await checkCanaries(kit, admin.page, [
    { url: 'itemlist', shows: [kCanaryImage, kCanaryScript] },
    { url: `itemprop?id=${encodeURIComponent(kCanaryImage)}`, shows: [kCanaryImage] },
    { url: `itemprop?id=${encodeURIComponent(kCanaryScript)}`, shows: [kCanaryScript] },
  ]);
  const phone = await kit.logOn(kUser, { userAgent: kIPhone });
  await checkCanaries(kit, phone.page, [{ url: 'itemlist', shows: [kCanaryImage] }]);

  // A view-only account sees neither the edit nor the delete column, nor the add button.
  await viewer.page.goto(`${kit.base}/itemlist`);
  const heads = await viewer.page.locator('table.hltbl th').allInnerTexts();
  check(!heads.includes('編集') && !heads.includes('削除') &&
        (await viewer.page.locator('button', { hasText: '新規品目を追加' }).count()) === 0,
        `a view-only account gets no edit, delete or add (${heads})`);

  await admin.page.goto(`${kit.base}/main`);
  await runSafetyTable(kit, {
    admin,
    viewer,
    entries: [
      { path: 'itemprop', query: 'onok=itemlist', table: 'Items',
        fields: { 101: 'attack', 102: 'x', 103: '100', 201: '0', submit: '変更を保存' } },
      { path: 'itemprop', query: 'id=PEN', table: 'Items',
        fields: { 101: 'PEN', 102: 'changed', 103: '100', 201: '0', submit: '変更を保存' }, control: false },
      // The quote filter page stores nothing at all, for anyone.
      { path: 'quotelistperiod', viewOnlyMay: true, control: false,
        fields: { 1001: '1', 1002: '2024-01-01', 1003: '2024-01-31', 1004: '0', 1005: '0', submit: '見積書を表示' } },
    ],
  });
}, { setup });
