// The safety table over the credit note paths, canaries in a credit note's texts through
// its list and editor, and a view-only account's own credit note posts (its session's
// token and working draft) that store nothing. The payments' side is payment_credit_safety.
import { runBrowserTest, kAdmin, kViewer } from './kit.mjs';
import { runSafetyTable, checkCanaries, kCanaryImage, kCanaryScript } from './safety.mjs';
import { setup, confirmed, logOnBoth, viewerStoresNothing } from './paymentcreditsafety.mjs';

runBrowserTest(async (kit) => {
  const { admin, viewer } = await logOnBoth(kit, kAdmin, kViewer);
  await checkCanaries(kit, admin.page, [
    { url: 'creditnotelist?type=recorded&filterperiod=0', shows: [kCanaryScript, kCanaryImage] },
    { url: 'creditnoteprop?type=recorded&id=CN3', shows: [kCanaryImage, kCanaryScript] },
    { url: `creditnotelist?type=${encodeURIComponent(kCanaryScript)}` },
    // A missing id gets the 404 page, which repeats nothing: the question of a real one.
    { url: `creditnotedelete?id=CN3&type=${encodeURIComponent(kCanaryScript)}` },
  ]);
  await admin.page.goto(`${kit.base}/creditnotelist`);

  // A view-only account's own forms, with its session's working draft and token, store nothing.
  await viewer.page.goto(`${kit.base}/creditnoteprop?type=recorded&id=CN1`);
  const viewerDraft = await viewer.page.locator('input[name="id"]').inputValue();
  const token = await kit.token(viewer.page);
  await viewerStoresNothing(kit, async () => {
    for (const submit of ['記録', '下書きとして保存', '記録して適用'])
      await kit.post(viewer.page, 'creditnoteprop', { id: viewerDraft, 109: 'big', 213: '2024-01-12', 110: '1$10001',
                                                      iRowLength: '0', submit, csrftoken: token });
  });

  await admin.page.goto(`${kit.base}/main`);
  await runSafetyTable(kit, {
    admin,
    viewer,
    entries: [
      // Opening the editor takes a working draft by design; its own post needs that draft.
      { path: 'creditnoteprop', query: 'type=recorded', table: 'CreditNotesDrafts', control: false,
        fields: { 109: 'attack', 213: '2024-01-01', iRowLength: '1', 400: '1', 401: 'PEN', 402: 'x', 403: '100',
                  submit: '記録' } },
      { path: 'creditnoteprop', query: 'type=recorded&id=CN1', table: 'CreditNotesDrafts', control: false,
        fields: { 109: 'attack', 213: '2024-01-01', iRowLength: '0', submit: '下書きとして保存' } },
      { path: 'creditnotedelete', manualRedirect: true, query: 'id=CN1&type=recorded', table: 'CreditNotes',
        fields: confirmed },
      { path: 'creditnoteitemssave', manualRedirect: true, query: 'id=CN2', table: 'CreditNotes', fields: confirmed },
      { path: 'creditnotelistperiodchange', table: 'Misc',
        fields: { rps: '0', filterdatestart: '2024-01-01', filterdateend: '2024-01-31' } },
      { path: 'creditnotelistdatechange', table: 'Misc', fields: { start: '2024-02-01', end: '2024-02-29' } },
      { path: 'creditnotelistcustomerchange', table: 'Misc', fields: { customer: 'big' } },
      ...['creditnotelist?type=all', 'creditnotelistperiod']
        .map((url) => ({ path: url.split('?')[0], query: url.split('?')[1], control: false, viewOnlyMay: true,
                         fields: { submit: '記録' } })),
    ],
  });
}, { setup });
