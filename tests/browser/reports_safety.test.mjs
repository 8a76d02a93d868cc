// The safety table over the report form, the customer statement and the payment and
// credit-note list filters; canaries through the report form and the statement page;
// no statement or document e-mail leaves for an attack; and every path the service
// registers under a session is covered by some safety table of the browser tests or
// named as storing nothing (and shown to store nothing).
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, standardHome, check, closePage, freePort, Kit, kAdmin, kViewer, kDefaultCompany } from './kit.mjs';
import { runSafetyTable, checkCanaries, kCanaryImage, kCanaryScript } from './safety.mjs';
import { startSink, sinkSettings } from './mailsink.mjs';

const smtpPort = await freePort();
const here = path.dirname(new URL(import.meta.url).pathname);

// The paths under a session that store nothing and send nothing: pages and downloads
// that only show, and the page scripts' questions. Every other path the service
// registers must be in a safety table, so a new path is covered or named here.
const kReadOnlyPaths = [
  '', 'main', 'changepasswordchanged', 'userlist', 'customerlist', 'itemlist', 'reports',
  'invoicelist', 'quotelist', 'orderlist', 'paymentlist', 'creditnotelist',
  'invoicelistperiod', 'quotelistperiod', 'orderlistperiod', 'paymentlistperiod', 'creditnotelistperiod',
  'quoteprintview', 'orderprintview', 'invoicelogo', 'invoicestamp',
  'generatepdf', 'generatelog', 'generatereport', 'generatereportperiod', 'generateStatement',
  'packingslipsaveaspdf', 'shiplabelsaveaspdf', 'receiptsaveaspdf',
  'getreportitemcount', 'cbrpselchange', 'prdselchange', 'getallcustomers', 'getInvoiceInfo', 'getInvoiceDueInfo',
  'getCustomerBalance', 'cbuseselchange', 'cbitemselchange', 'cbcustselchange',
];
const setup = [
  ...standardHome(),
  ['account', kAdmin, 'secret1', '1', '1', '', kDefaultCompany],
  ['record', '', 'Customers', 'A社', 'Active=1', 'Email=a@example.jp'],
  ['record', '', 'Customers', kCanaryImage, 'Active=1', 'Email=b@example.jp'],
  ['record', '', 'Customers', kCanaryScript, 'Active=1'],
  ['record', '', 'Invoices', '1001', 'Customer=A社', 'Date=2024-01-10', 'Total=1200', 'ItemCount=1',
   'Item1Description=ペン', 'Item1Qty=1', 'Item1UnitValue=1200'],
  ...sinkSettings(smtpPort),
];

runBrowserTest(async (kit) => {
  // Coverage first: every path the service registers under a session, from its own
  // registry, is in a safety table or named as storing nothing.
  const sources = fs.readdirSync(here).filter((n) => n.endsWith('.mjs'))
    .map((n) => fs.readFileSync(path.join(here, n), 'utf8')).join('\n');
  const registered = kit.helper([['paths']]).split('\n').filter(Boolean).map((l) => l.split('\t'))
    .filter(([, access]) => access !== '0').map(([name]) => name);
  check(registered.length > 95, `the registry lists the paths (${registered.length})`);
  const missing = registered.filter((p) => !kReadOnlyPaths.includes(p) && !sources.includes(`path: '${p}'`));
  check(missing.length === 0, `every path that may change something is in a safety table${missing.length ? ' (missing: ' + missing.join(', ') + ')' : ''}`);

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

    // The paths named as storing nothing do store nothing, for the administrator's GET and
    // post alike (fetched outside the watch: some are downloads, and without their
    // parameters some answer 404).
    const readOnlyPage = await admin.context.newPage();
    await readOnlyPage.goto(`${kit.base}/main`);
    const readOnlyToken = await kit.token(readOnlyPage);
    for (const p of kReadOnlyPaths) {
      const before = kit.snapshot();
      await readOnlyPage.evaluate((target) => fetch(target, { credentials: 'same-origin' }).then((r) => r.text()),
                                  p || 'main');
      await kit.post(readOnlyPage, p || 'main', { csrftoken: readOnlyToken, submit: '作成' });
      const changed = Kit.changes(before, kit.snapshot());
      check(changed.length === 0, `"${p}" stores nothing${changed.length ? ' (' + changed.join(', ') + ')' : ''}`);
    }
    await closePage(readOnlyPage);

    // The e-mail of a recorded document reads what the list's mail link kept in the session.
    for (const session of [admin, viewer])
      await session.page.goto(`${kit.base}/recordemailfromlist?type=1&key=1001&customer=${encodeURIComponent('A社')}` +
                              '&email=a%40example.jp&typelist=recorded');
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
        // Mailing a recorded document sends in the business's name and logs the invoice;
        // its own post is made below, where the mail is counted.
        { path: 'recordemailinfo', control: false, fields: { 101: 'b@example.jp', 104: '1', submit: '  OK  ' } },
        // Every account may change its own password, but only by its own page's post.
        { path: 'changepassword', viewOnlyMay: true, fields: { 101: 'secret1', 102: 'newpass1', 103: 'newpass1',
                                                                 submit: '  OK  ' } },
        { path: 'paymentlistperiodchange', table: 'Misc', fields: { rps: '0', filterdatestart: '2024-01-01' } },
        { path: 'paymentlistdatechange', table: 'Misc', fields: { start: '2024-02-01', end: '2024-02-29' } },
        { path: 'paymentlistcustomerchange', table: 'Misc', fields: { customer: 'A社' } },
        { path: 'creditnotelistperiodchange', table: 'Misc', fields: { rps: '0', filterdatestart: '2024-01-01' } },
        { path: 'creditnotelistdatechange', table: 'Misc', fields: { start: '2024-02-01', end: '2024-02-29' } },
        { path: 'creditnotelistcustomerchange', table: 'Misc', fields: { customer: 'A社' } },
      ],
    });
    check(sink.messages().length === 0, 'no attack sent a statement or a document');
    await admin.page.goto(`${kit.base}/main`);
    const reply = await kit.post(admin.page, `customstatement?id=${encodeURIComponent('A社')}`,
                                 { ...email, csrftoken: await kit.token(admin.page) });
    check((await sink.received(1)).length === 1, `the administrator's own post sends one (${JSON.stringify(reply).slice(0, 200)})`);
    const mailed = await kit.post(admin.page, 'recordemailinfo',
                                  { 101: 'b@example.jp', submit: '  OK  ', csrftoken: await kit.token(admin.page) });
    check((await sink.received(2)).length === 2, `the administrator's own post mails the invoice (${JSON.stringify(mailed).slice(0, 200)})`);
  } finally {
    await sink.stop();
  }
}, { setup });
