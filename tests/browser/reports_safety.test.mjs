// The safety table over the report form, the customer statement and the payment and
// credit-note list filters; canaries through the report form and the statement page;
// no statement e-mail leaves for an attack; and every writing path of the URL table
// is covered by some safety table of the browser tests.
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, standardHome, check, freePort, kAdmin, kViewer, kDefaultCompany } from './kit.mjs';
import { runSafetyTable, checkCanaries, kCanaryImage, kCanaryScript } from './safety.mjs';
import { startSink, sinkSettings } from './mailsink.mjs';

const smtpPort = await freePort();
const here = path.dirname(new URL(import.meta.url).pathname);

// The paths of the URL table that change records, the session's business choice or
// anything outside (mail), each of which a safety table must cover.
const kWritingPaths = [
  'quoteprop', 'quotedelete', 'orderprop', 'orderdelete', 'invoiceprop', 'creditnoteprop', 'orderschedule',
  'orderschedulesave', 'invoiceschedule', 'invoiceschedulesave', 'invoicedelete', 'creditnotedelete',
  'invoiceitemssave', 'invoiceapplypayment', 'quoteitemssave', 'orderitemssave', 'creditnoteitemssave',
  'recordemailfromlist', 'userprop', 'userdelete', 'itemprop', 'itemdelete', 'customerprop', 'customstatement',
  'customerdelete', 'runrecurringinvoice', 'runrecurringorder', 'applypayment', 'reportperiod', 'paymentprop',
  'paymentdelete', 'paymentdeletefi', 'chooseprofile', 'invoicelistperiodchange', 'quotelistperiodchange',
  'orderlistperiodchange', 'paymentlistperiodchange', 'creditnotelistperiodchange', 'invoicelistdatechange',
  'quotelistdatechange', 'orderlistdatechange', 'paymentlistdatechange', 'creditnotelistdatechange',
  'invoicelistcustomerchange', 'quotelistcustomerchange', 'orderlistcustomerchange', 'paymentlistcustomerchange',
  'creditnotelistcustomerchange', 'invoicepay', 'invoiceprintlog', 'ratechanged', 'shiplabelinstructions',
  'orderci', 'quoteci', 'quoteco',
];

const setup = [
  ...standardHome(),
  ['account', kAdmin, 'secret1', '1', '1', '', kDefaultCompany],
  ['record', '', 'Customers', 'A社', 'Active=1', 'Email=a@example.jp'],
  ['record', '', 'Customers', kCanaryImage, 'Active=1', 'Email=b@example.jp'],
  ['record', '', 'Customers', kCanaryScript, 'Active=1'],
  ...sinkSettings(smtpPort),
];

runBrowserTest(async (kit) => {
  // Coverage first: it needs no service.
  const sources = fs.readdirSync(here).filter((n) => n.endsWith('.mjs'))
    .map((n) => fs.readFileSync(path.join(here, n), 'utf8')).join('\n');
  const missing = kWritingPaths.filter((p) => !sources.includes(`path: '${p}'`));
  check(missing.length === 0, `every writing path is in a safety table${missing.length ? ' (missing: ' + missing.join(', ') + ')' : ''}`);

  const sink = await startSink(kit.home, smtpPort);
  try {
    const admin = await kit.logOn(kAdmin);
    const viewer = await kit.logOn(kViewer);
    await checkCanaries(kit, admin.page, [
      { url: 'reportperiod?withcustomerlist=1&report=3', shows: [kCanaryImage, kCanaryScript] },
      { url: 'reportperiod?withcustomers=1&report=9' },
      { url: `customstatement?id=${encodeURIComponent(kCanaryImage)}` },
      { url: `customstatement?id=${encodeURIComponent(kCanaryScript)}` },
      { url: 'reports' },
    ]);

    const email = { submit: 'メールを送信', rbg3: '301' };
    await viewer.page.goto(`${kit.base}/customstatement?id=${encodeURIComponent('A社')}`);
    check(await viewer.page.locator('input[value="メールを送信"]').count() === 0,
          'a view-only account is offered no statement e-mail');
    await admin.page.goto(`${kit.base}/main`);
    await runSafetyTable(kit, {
      admin,
      viewer,
      entries: [
        // Sending mail in the business's name is for accounts that may change things.
        { path: 'customstatement', query: `id=${encodeURIComponent('A社')}`, fields: email, control: false },
        { path: 'customstatement', query: `id=${encodeURIComponent('A社')}`, viewOnlyMay: true, control: false,
          fields: { submit: '作成', rbg3: '301' } },
        { path: 'reportperiod', query: 'report=6', viewOnlyMay: true, control: false,
          fields: { submit: '作成', report: '6', 1002: '2024-01-01', 1003: '2024-01-31' } },
        { path: 'paymentlistperiodchange', table: 'Misc', fields: { rps: '0', filterdatestart: '2024-01-01' } },
        { path: 'paymentlistdatechange', table: 'Misc', fields: { start: '2024-02-01', end: '2024-02-29' } },
        { path: 'paymentlistcustomerchange', table: 'Misc', fields: { customer: 'A社' } },
        { path: 'creditnotelistperiodchange', table: 'Misc', fields: { rps: '0', filterdatestart: '2024-01-01' } },
        { path: 'creditnotelistdatechange', table: 'Misc', fields: { start: '2024-02-01', end: '2024-02-29' } },
        { path: 'creditnotelistcustomerchange', table: 'Misc', fields: { customer: 'A社' } },
      ],
    });
    check(sink.messages().length === 0, 'no attack sent a statement');
    await admin.page.goto(`${kit.base}/main`);
    const reply = await kit.post(admin.page, `customstatement?id=${encodeURIComponent('A社')}`,
                                 { ...email, csrftoken: await kit.token(admin.page) });
    check(sink.messages().length === 1, `the administrator's own post sends one (${JSON.stringify(reply).slice(0, 200)})`);
  } finally {
    sink.stop();
  }
}, { setup });
