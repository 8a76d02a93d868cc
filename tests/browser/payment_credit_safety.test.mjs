// The safety table over the payment and credit note paths, canaries in a payment's and a
// credit note's texts through their lists and editors, and a view-only account's own
// posts (its session's token and working draft) that store nothing.
import { runBrowserTest, standardHome, check, Kit, kAdmin, kViewer } from './kit.mjs';
import { runSafetyTable, checkCanaries, kCanaryImage, kCanaryScript } from './safety.mjs';

const setup = [
  ...standardHome(),
  ['record', '', 'Customers', 'big', 'Balance=1000'],
  ['record', '', 'Customers', kCanaryScript, 'Balance=0'],
  ['record', '', 'Invoices', '10001', 'Customer=big', 'Date=2024-01-01', 'Total=1000', 'IsDraft=0'],
  ['record', '', 'Payments', 'P1', 'Customer=big', 'Date=2024-01-02', 'Amount=10', 'PaymentMethod=現金'],
  ['record', '', 'Payments', 'P2', `Customer=${kCanaryScript}`, 'Date=2024-01-03', 'Amount=10',
   `PaymentMethod=${kCanaryImage}`, `PayRefNumber=${kCanaryScript}`, `InvoiceNumber=${kCanaryImage}`,
   'InvoiceAmounts="10"'],
  ['record', '', 'CreditNotes', 'CN1', 'Customer=big', 'Date=2024-01-04', 'Total=100', 'IsDraft=0',
   'InvoiceNumbers=', 'InvoiceAmounts=', 'ItemCount=1', 'Item1Code=PEN', 'Item1Qty=1', 'Item1UnitValue=100'],
  ['record', '', 'CreditNotes', 'CN2', 'Customer=big', 'Date=2024-01-05', 'Total=100', 'IsDraft=0',
   'InvoiceNumbers=', 'InvoiceAmounts=', 'ItemCount=1', 'Item1Code=NEWCN', 'Item1Description=new', 'Item1Qty=1',
   'Item1UnitValue=100'],
  ['record', '', 'CreditNotes', 'CN3', `Customer=${kCanaryScript}`, 'Date=2024-01-06', 'Total=100', 'IsDraft=0',
   `SalesPerson=${kCanaryImage}`, `Notes=${kCanaryImage}`, `Address=${kCanaryScript}`, 'InvoiceNumbers=',
   'InvoiceAmounts=', 'ItemCount=1', 'Item1Code=PEN', `Item1Description=${kCanaryImage}`, 'Item1Qty=1',
   'Item1UnitValue=100'],
];

const confirmed = { confirmed: 'yes' };
// As the page posts it: with the form's one-time id, which a post must carry.
const payment = { 1001: '2024-01-10', 1002: '100', 1005: '1$big', 1004: '', 1003: '0$現金', submit: '記録',
                  formid: 'safetyform1' };

runBrowserTest(async (kit) => {
  const admin = await kit.logOn(kAdmin);
  const viewer = await kit.logOn(kViewer);
  // Nothing is served before a business is chosen: the administrator, who may open two,
  // takes the one offered first (the shared business holding the canaries).
  for (const session of [admin, viewer]) {
    if (session.page.url().endsWith('/chooseprofile')) {
      await Promise.all([session.page.waitForURL(/\/main$/),
        session.page.locator('input[type="submit"][name="submit"]').first().click()]);
    }
  }

  await checkCanaries(kit, admin.page, [
    { url: 'paymentlist?filterperiod=0', shows: [kCanaryImage, kCanaryScript] },
    { url: 'paymentprop?id=P2', shows: [kCanaryScript, kCanaryImage] },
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
  const before = kit.snapshot();
  for (const submit of ['記録', '下書きとして保存', '記録して適用'])
    await kit.post(viewer.page, 'creditnoteprop', { id: viewerDraft, 109: 'big', 213: '2024-01-12', 110: '1$10001',
                                                    iRowLength: '0', submit, csrftoken: token });
  await kit.post(viewer.page, 'paymentprop', { ...payment, csrftoken: token });
  await kit.post(viewer.page, 'paymentprop?id=P1', { ...payment, id: 'P1', csrftoken: token });
  const viewerChanges = Kit.changes(before, kit.snapshot());
  check(viewerChanges.length === 0, `view-only posts with a valid token store nothing (${viewerChanges})`);

  await admin.page.goto(`${kit.base}/main`);
  await runSafetyTable(kit, {
    admin,
    viewer,
    entries: [
      { path: 'paymentprop', table: 'Payments', manualRedirect: true, fields: payment },
      // An edit needs the digest of the form the session opened: its own proper post is
      // the payment browser test's.
      { path: 'paymentprop', query: 'id=P1', table: 'Payments', control: false, fields: { ...payment, id: 'P1' } },
      // Opening the editor takes a working draft by design; its own post needs that draft.
      { path: 'creditnoteprop', query: 'type=recorded', table: 'CreditNotesDrafts', control: false,
        fields: { 109: 'attack', 213: '2024-01-01', iRowLength: '1', 400: '1', 401: 'PEN', 402: 'x', 403: '100',
                  submit: '記録' } },
      { path: 'creditnoteprop', query: 'type=recorded&id=CN1', table: 'CreditNotesDrafts', control: false,
        fields: { 109: 'attack', 213: '2024-01-01', iRowLength: '0', submit: '下書きとして保存' } },
      { path: 'creditnotedelete', manualRedirect: true, query: 'id=CN1&type=recorded', table: 'CreditNotes',
        fields: confirmed },
      { path: 'creditnoteitemssave', manualRedirect: true, query: 'id=CN2', table: 'CreditNotes', fields: confirmed },
      ...['payment', 'creditnote'].flatMap((kind) => [
        { path: `${kind}listperiodchange`, table: 'Misc',
          fields: { rps: '0', filterdatestart: '2024-01-01', filterdateend: '2024-01-31' } },
        { path: `${kind}listdatechange`, table: 'Misc', fields: { start: '2024-02-01', end: '2024-02-29' } },
        { path: `${kind}listcustomerchange`, table: 'Misc', fields: { customer: 'big' } },
      ]),
      ...['paymentlist', 'paymentlistperiod', 'creditnotelist?type=all', 'creditnotelistperiod']
        .map((url) => ({ path: url.split('?')[0], query: url.split('?')[1], control: false, viewOnlyMay: true,
                         fields: { submit: '記録' } })),
    ],
  });
}, { setup });
