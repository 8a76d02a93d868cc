// The safety table over the quote pages and the quote list's filter requests, canaries
// in a quote's texts through the list and the editor, a view-only account's own post to
// the editor, and two browsers saving one quote.
import { runBrowserTest, standardHome, check, Kit, kAdmin, kUser, kViewer, kDefaultCompany } from './kit.mjs';
import { press } from './editorkit.mjs';
import { runSafetyTable, checkCanaries, kCanaryImage, kCanaryScript } from './safety.mjs';

const kChanged = 'この記録は他のユーザーによって変更されました。最新の内容を読み込んでから、もう一度変更してください。';

const setup = [
  ...standardHome(),
  ['account', kAdmin, 'secret1', '1', '1', '', kDefaultCompany],
  ['record', '', 'Customers', 'big', 'Balance=0'],
  ['record', '', 'Items', 'X', 'Description=x', 'Value=100'],
  ['record', '', 'Quotes', 'Q1', 'Customer=big', 'Date=2024-01-10', 'Total=100'],
  ['record', '', 'Quotes', 'Q2', `Customer=${kCanaryScript}`, 'Date=2024-01-11', `SalesPerson=${kCanaryImage}`,
   `Notes=${kCanaryImage}`, `Address=${kCanaryScript}`, 'ItemCount=1', 'Item1Code=X', `Item1Description=${kCanaryImage}`],
  ['record', '', 'Quotes', 'Q3', 'Customer=big', 'Date=2024-01-12', 'Notes=始め', 'ItemCount=1', 'Item1Code=X',
   'Item1Description=x', 'Item1Qty=1', 'Item1UnitValue=100'],
];

runBrowserTest(async (kit) => {
  const admin = await kit.logOn(kAdmin);
  const viewer = await kit.logOn(kViewer);

  await checkCanaries(kit, admin.page, [
    { url: 'quotelist?type=all&filterperiod=0', shows: [kCanaryImage, kCanaryScript] },
    { url: 'quoteprop?type=recorded&id=Q2', shows: [kCanaryImage, kCanaryScript] },
    { url: 'quoteprintview?type=recorded&key=Q2', shows: [kCanaryImage, kCanaryScript] },
  ]);
  await admin.page.goto(`${kit.base}/quotelist`);

  // A view-only account's own form, with its session's working draft and token, stores nothing.
  await viewer.page.goto(`${kit.base}/quoteprop?type=recorded&id=Q3`);
  const viewerDraft = await viewer.page.locator('input[name="id"]').inputValue();
  let before = kit.snapshot();
  for (const submit of ['記録', '下書きとして保存']) {
    await kit.post(viewer.page, 'quoteprop', { id: viewerDraft, 109: 'big', 213: '2024-01-12', 155: '見るだけ',
                                               iRowLength: '0', submit, csrftoken: await kit.token(viewer.page) });
  }
  const viewerChanges = Kit.changes(before, kit.snapshot());
  check(viewerChanges.length === 0, `a view-only post with a valid token stores nothing (${viewerChanges})`);
  check(kit.record('', 'Quotes', 'Q3').Notes === '始め', 'the quote keeps its notes');

  // Two browsers save one quote: the later one gets the changed-record message.
  const other = await kit.logOn(kUser);
  const first = await kit.logOn(kUser);
  await first.page.goto(`${kit.base}/quoteprop?type=recorded&id=Q3`);
  await other.page.goto(`${kit.base}/quoteprop?type=recorded&id=Q3`);
  await first.page.locator('[id="155"]').fill('一番目');
  await Promise.all([first.page.waitForURL(/\/quotelist/), press(first.page, '記録')]);
  check(kit.record('', 'Quotes', 'Q3').Notes === '一番目', 'the earlier save is stored');
  await other.page.locator('[id="155"]').fill('二番目');
  before = kit.snapshot();
  await press(other.page, '記録');
  const message = other.page.locator('#invalidTag, #errorTag');
  await message.first().waitFor();
  const late = (await message.first().innerText()).trim();
  check(late === kChanged, `the later save gets the changed-record message (${late})`);
  check(kit.record('', 'Quotes', 'Q3').Notes === '一番目', 'and the earlier save stays');
  const changed = Kit.changes(before, kit.snapshot());
  check(changed.every((f) => f.includes('QuotesDrafts/') || f.startsWith('Items/') || f.includes('/Items/')),
        `nothing but working drafts differs (${changed})`);

  await admin.page.goto(`${kit.base}/main`);
  await runSafetyTable(kit, {
    admin,
    viewer,
    entries: [
      // Opening the editor takes a working draft by design; its own post needs that
      // draft, so the proper record is the editor tests' (no control here).
      { path: 'quoteprop', query: 'type=recorded', table: 'QuotesDrafts', control: false,
        fields: { 109: 'attack', 213: '2024-01-01', iRowLength: '1', 400: '1', 401: 'X', 402: 'x', 403: '100',
                  submit: '記録' } },
      { path: 'quoteprop', query: 'type=recorded&id=Q1', table: 'QuotesDrafts', control: false,
        fields: { 109: 'attack', 213: '2024-01-01', iRowLength: '0', submit: '下書きとして保存' } },
      { path: 'quotelistperiodchange', table: 'Misc',
        fields: { rps: '0', filterdatestart: '2024-01-01', filterdateend: '2024-01-31' } },
      { path: 'quotelistdatechange', table: 'Misc', fields: { start: '2024-02-01', end: '2024-02-29' } },
      { path: 'quotelistcustomerchange', table: 'Misc', fields: { customer: 'big' } },
      ...['quotelist?type=all', 'quoteprintview?type=recorded&key=Q1']
        .map((url) => ({ path: url.split('?')[0], query: url.split('?')[1], control: false, viewOnlyMay: true,
                         fields: { submit: '記録' } })),
    ],
  });
}, { setup });
