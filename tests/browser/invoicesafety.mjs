// The safety table over the invoice list's handlers, in three groups that each run on a
// service of their own: every request of a group counts against the server's limit of
// connections per address, and the questions of the page scripts close their connection.
import { runBrowserTest, standardHome, check, kAdmin, kViewer, kDefaultCompany } from './kit.mjs';
import { runSafetyTable, checkCanaries, kCanaryImage, kCanaryScript } from './safety.mjs';

const setup = [
  ...standardHome(),
  ['account', kAdmin, 'secret1', '1', '1', '', kDefaultCompany],
  ['record', '', 'Customers', 'big', 'Balance=200000'],
  ['record', '', 'Invoices', '10000', 'Customer=big', 'Total=100', 'Date=2024-01-01'],
  ['record', '', 'Invoices', '10001', 'Customer=big', 'Total=100', 'ItemCount=1', 'Item1Code=NEWI',
   'Item1Description=x', 'Item1UnitValue=10'],
  ['record', '', 'Customers', 'over', 'Balance=-200'],
  ['record', '', 'Payments', 'PO', 'Customer=over', 'Amount=500'],
  ['record', '', 'Invoices', '10002', 'Customer=over', 'Total=300', 'Date=2024-01-01'],
  ['record', '', 'Invoices', '10003', 'Customer=big', 'Total=100'],
  ['record', '', 'Invoices', '10004', 'Customer=big', 'Total=100', 'Date=2024-01-01'],
  ['record', '', 'Invoices', '10005', 'Customer=big', 'Total=1', 'Date=2024-01-01', 'OrderNumber=' + kCanaryImage,
   'CustomerPO=' + kCanaryScript, 'SalesPerson=' + kCanaryImage],
  ['record', '', 'Quotes', 'Q1', 'Customer=big'],
  ['record', '', 'Quotes', 'Q2', 'Customer=big', 'ItemCount=1', 'Item1Code=NEWQ'],
  ['record', '', 'Orders', 'O1', 'Customer=big'],
  ['record', '', 'Orders', 'O2', 'Customer=big', 'ItemCount=1', 'Item1Code=NEWO'],
  ['record', '', 'Payments', 'P1', 'Customer=big', 'Amount=10'],
  ['record', '', 'Payments', 'P2', 'Customer=big', 'Amount=10'],
  ['record', '', 'Items', 'IT1', 'Description=x'],
];

const confirmed = { confirmed: 'yes' };

export const kGroups = {
  // Deletions; each control post follows its redirect to the list it returns to.
  deletions: [
    { path: 'invoicedelete', query: 'id=10000&type=recorded', table: 'Invoices', fields: confirmed },
    { path: 'quotedelete', query: 'id=Q1', table: 'Quotes', fields: confirmed },
    { path: 'orderdelete', query: 'id=O1', table: 'Orders', fields: confirmed },
    { path: 'paymentdelete', query: 'id=P1', table: 'Payments', fields: confirmed },
    { path: 'paymentdeletefi', query: 'id=P2&type=all', table: 'Payments', fields: confirmed },
    { path: 'itemdelete', query: 'id=IT1', table: 'Items', fields: confirmed },
  ],
  changes: [
    { path: 'invoiceitemssave', query: 'id=10001', table: 'Items', fields: confirmed },
    { path: 'quoteitemssave', query: 'id=Q2', table: 'Items', fields: confirmed },
    { path: 'orderitemssave', query: 'id=O2', table: 'Items', fields: confirmed },
    { path: 'invoiceapplypayment', query: 'id=10002', table: 'Invoices', fields: confirmed },
    { path: 'invoiceprintlog', table: 'Invoices', fields: { id: '10003', currentDateTimeBrowser: 'now' } },
    { path: 'invoicelistperiodchange', table: 'Misc',
      fields: { rps: '0', filterdatestart: '2024-01-01', filterdateend: '2024-01-31' } },
    { path: 'invoicelistdatechange', table: 'Misc', fields: { start: '2024-02-01', end: '2024-02-29' } },
    { path: 'invoicelistcustomerchange', table: 'Misc', fields: { customer: 'big' } },
    { path: 'invoicepay', table: 'Payments', fields: { id: '10004', rbg20: '2001', submit: '受領' } },
  ],
  // Redirects, questions and the page scripts' questions: they change nothing. "orderci"
  // and "quoteci" lead to the invoice editor, "quoteco" to the order editor, whose
  // opening makes a working draft by design: a view-only account is refused there.
  questions: [
    { path: 'orderci', query: 'type=recorded&id=O2', control: false, link: true, fields: {} },
    { path: 'quoteci', query: 'type=recorded&id=Q2', control: false, link: true, fields: {} },
    { path: 'quoteco', query: 'type=recorded&id=Q2', control: false, link: true, fields: {} },
    { path: 'ratechanged', query: 'class=invoiceprop&id=10000', control: false, viewOnlyMay: true, fields: confirmed },
    ...['cbitemselchange?item=IT1', 'cbcustselchange?cust=big', 'cbuseselchange?cust=big&type=2',
        'getallcustomers', 'getCustomerBalance?customer=big', 'getInvoiceInfo?invoice=10003',
        'getInvoiceDueInfo?invoice=10003', 'prdselchange?rps=6', 'invoicelist?type=all', 'invoicelistperiod']
      .map((url) => ({ path: url.split('?')[0], query: url.split('?')[1], control: false, viewOnlyMay: true,
                       fields: { submit: '請求書を表示' } })),
  ],
};

export function runInvoiceSafety(group, { canaries = false } = {}) {
  runBrowserTest(async (kit) => {
    const admin = await kit.logOn(kAdmin);
    check(admin.page.url().endsWith('/main'), 'the administrator works in the default business');
    const viewer = await kit.logOn(kViewer);
    if (canaries)
      await checkCanaries(kit, admin.page, [
        { url: 'invoicelist?type=recorded&filterperiod=0', shows: [kCanaryImage, kCanaryScript] },
        { url: 'invoicelist?type=recorded&filterperiod=0&filtercustomer=' + encodeURIComponent(kCanaryScript) },
        // A missing id gets the 404 page, which repeats nothing: the question of a real one.
        { url: `invoicedelete?id=10000&type=${encodeURIComponent(kCanaryScript)}` },
        { url: `ratechanged?class=${encodeURIComponent(kCanaryImage)}&id=${encodeURIComponent(kCanaryScript)}` },
        { url: `invoicepay?id=${encodeURIComponent(kCanaryImage)}&type=${encodeURIComponent(kCanaryScript)}` },
      ]);
    // The business's first opening writes its default settings: no attack's doing.
    await admin.page.goto(`${kit.base}/pdltaxselchange?itemcount=0`);
    await admin.page.goto(`${kit.base}/main`);
    await runSafetyTable(kit, { admin, viewer, entries: kGroups[group] });
  }, { setup });
}
