// The safety table over the print, schedule, history, download and job paths, and two
// editors saving one profile's schedule: the later one is told the record changed.
import { runBrowserTest, standardHome, check, kAdmin, kViewer, kUser, kDefaultCompany } from './kit.mjs';
import { runSafetyTable } from './safety.mjs';

const setup = [
  ...standardHome(),
  ['account', kAdmin, 'secret1', '1', '1', '', kDefaultCompany],
  ['record', '', 'Misc', 'Options', 'Init=1'],
  ['record', '', 'Customers', 'A', 'Balance=0', 'OldestDue='],
  ['record', '', 'Invoices', '1001', 'Customer=A', 'Date=2024-01-10', 'Total=100', 'InvLog=x'],
  ['record', '', 'Payments', 'P1', 'Customer=A', 'Amount=0'],
  ['record', '', 'InvoicesRecurring', 'RCR1', 'Customer=A', 'RecurStart=2030-01-01', 'RecurInterval=2', 'IsDraft=0'],
  ['record', '', 'InvoicesRecurring', 'RCR2', 'Customer=A', 'RecurStart=2024-01-01', 'RecurInterval=6',
   'RecurLast=2024-01-01', 'IsDraft=0'],
  ['record', '', 'OrdersRecurring', 'R1', 'Customer=A', 'RecurStart=2024-01-01', 'RecurInterval=6',
   'RecurLast=2024-01-01', 'IsDraft=0'],
];

async function digest(page) {
  return page.locator('input[name="recorddigest"]').inputValue();
}

runBrowserTest(async (kit) => {
  const admin = await kit.logOn(kAdmin);
  const viewer = await kit.logOn(kViewer);

  // Two editors open one schedule; the later save finds it changed.
  const a = await kit.logOn(kUser);
  const b = await kit.logOn(kUser);
  await a.page.goto(`${kit.base}/invoiceschedule?type=recurring&id=RCR1`);
  await b.page.goto(`${kit.base}/invoiceschedule?type=recurring&id=RCR1`);
  const first = await kit.post(a.page, 'invoiceschedule', {
    id: 'RCR1', 141: '2031-02-03', 142: '3', recorddigest: await digest(a.page), submit: '記録',
    csrftoken: await kit.token(a.page) });
  check(first.status === 200 && kit.record('', 'InvoicesRecurring', 'RCR1').RecurStart === '2031-02-03',
        'the first editor stores the schedule');
  const second = await kit.post(b.page, 'invoiceschedule', {
    id: 'RCR1', 141: '2032-02-03', 142: '3', recorddigest: await digest(b.page), submit: '記録',
    csrftoken: await kit.token(b.page) });
  check(second.text.includes('この記録は他のユーザーによって変更されました。') &&
        kit.record('', 'InvoicesRecurring', 'RCR1').RecurStart === '2031-02-03',
        'the later editor gets the changed-record message and stores nothing');

  // The pages open the business once; that first write is no attack's doing.
  for (const url of ['invoiceprintview?key=1001', 'invoicelog?id=1001', 'invoicelist?type=recurring']) {
    await admin.page.goto(`${kit.base}/${url}`);
  }
  await admin.page.goto(`${kit.base}/invoiceschedule?type=recurring&id=RCR1`);
  const scheduleDigest = await digest(admin.page);
  await admin.page.goto(`${kit.base}/main`);

  await runSafetyTable(kit, {
    admin,
    viewer,
    entries: [
      { path: 'invoiceschedule', query: 'type=recurring', table: 'InvoicesRecurring',
        fields: { id: 'RCR1', 141: '2030-05-06', 142: '4', 158: '1', recorddigest: scheduleDigest, submit: '記録' } },
      { path: 'invoiceschedulesave', query: 'type=recurring', table: 'InvoicesRecurring', control: false,
        fields: { id: 'DFT1', 141: '2024-01-01', 142: '2', submit: '記録' } },
      { path: 'runrecurringinvoice', query: 'cust=1', table: 'Invoices', fields: { reservedpara: '0', ref0: 'RCR2' } },
      { path: 'runrecurringorder', query: 'cust=1', table: 'Orders', fields: { reservedpara: '0', ref0: 'R1' } },
      { path: 'applypayment', query: 'cust=P1', table: 'Customers', control: false, viewOnlyMay: true, fields: {} },
      { path: 'searchinvoices', query: 'cust=A', control: false, viewOnlyMay: true, fields: {} },
      { path: 'invoicelog', query: 'id=1001', table: 'Invoices', control: false, viewOnlyMay: true,
        fields: { submit: '履歴を保存' } },
      { path: 'invoiceprintview', query: 'key=1001', control: false, viewOnlyMay: true, fields: {} },
      { path: 'reportredirect', query: 'download=generatelog&redirect=main', control: false, viewOnlyMay: true,
        fields: {} },
      { path: 'recordemailfromlist', query: 'type=1&key=1001', control: false, viewOnlyMay: true,
        manualRedirect: true, fields: {} },
    ],
  });

  // The downloads only read: fetched by every account, also with path-character ids,
  // they change no file.
  const before = kit.snapshot();
  for (const who of [admin, viewer]) {
    for (const url of ['generatepdf?type=1&key=1001&name=x', 'generatepdf?type=2&key=..%2F..%2FAccounts&name=x',
                       'packingslipsaveaspdf?id=1001', 'packingslipsaveaspdf?id=..%2F..%2Fx', 'receiptsaveaspdf?id=P1',
                       'shiplabelsaveaspdf', 'generatelog', 'invoicelogo', 'invoicestamp?place=left']) {
      const reply = await who.page.request.get(`${kit.base}/${url}`);
      check(reply.status() < 500, `"${url}" answers`);
    }
  }
  const changed = (await import('./kit.mjs')).Kit.changes(before, kit.snapshot());
  check(changed.length === 0, `the downloads change nothing${changed.length ? ' (' + changed.join(', ') + ')' : ''}`);
}, { setup });
