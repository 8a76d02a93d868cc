// The safety table over this paths, and the canaries in customer, group and
// sales-person names through the lists, forms and questions.
import { runBrowserTest, standardHome, check, kAdmin, kViewer, kUser, kDefaultCompany } from './kit.mjs';
import { runSafetyTable, checkCanaries, kCanaryImage, kCanaryScript } from './safety.mjs';

const setup = [
  ...standardHome(),
  ['account', kAdmin, 'secret1', '1', '1', '', kDefaultCompany],
  ['record', '', 'Customers', 'big', 'Balance=200000'],
  ['record', '', 'Customers', kCanaryImage, 'Balance=100', 'Group=' + kCanaryScript, 'SalesPerson=' + kCanaryImage,
   'OldestDue=' + kCanaryScript, 'LastInvoice=' + kCanaryImage],
  ['record', '', 'Customers', kCanaryScript, 'Balance=0', 'Group=' + kCanaryImage, 'SalesPerson=' + kCanaryScript],
  ['record', '', 'CustomerGroups', kCanaryScript, 'Name=' + kCanaryScript],
  ['record', '', 'SalesPerson', kCanaryImage, 'Name=' + kCanaryImage],
];

runBrowserTest(async (kit) => {
  const admin = await kit.logOn(kAdmin);
  check(admin.page.url().endsWith('/main'), 'the administrator works in the default business');
  const viewer = await kit.logOn(kViewer);

  await checkCanaries(kit, admin.page, [
    { url: 'customerlist', shows: [kCanaryImage, kCanaryScript] },
    { url: `customerprop?id=${encodeURIComponent(kCanaryImage)}`, shows: [kCanaryImage] },
    { url: `customerprop?id=${encodeURIComponent(kCanaryScript)}`, shows: [kCanaryScript] },
    { url: `customerdelete?id=${encodeURIComponent(kCanaryImage)}`, shows: [kCanaryImage] },
    { url: `customerdelete?id=${encodeURIComponent(kCanaryScript)}` },
    { url: `userprop?id=${encodeURIComponent(kCanaryImage)}` },
    { url: `logon?onok=${encodeURIComponent(kCanaryScript)}` },
    { url: `chooseprofile?onok=${encodeURIComponent(kCanaryImage)}` },
  ]);
  const phone = await kit.logOn(kUser, { userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) Mobile' });
  await checkCanaries(kit, phone.page, [{ url: 'customerlist', shows: [kCanaryImage] },
                                         { url: `customerprop?id=${encodeURIComponent(kCanaryImage)}` }]);

  // The live totals open the business's money format: its first opening writes the
  // default settings, which is no attack's doing.
  await admin.page.goto(`${kit.base}/pdltaxselchange?itemcount=0`);
  await admin.page.goto(`${kit.base}/main`);
  await runSafetyTable(kit, {
    admin,
    viewer,
    entries: [
      { path: 'customerprop', query: 'onok=customerlist', table: 'Customers',
        fields: { 2001: 'attack', 2002: 'x', 4003: '1', 4004: '5', 2014: '1', submit: '変更を保存' } },
      { path: 'customerdelete', query: 'id=big', table: 'Customers', fields: { confirmed: 'yes' } },
      { path: 'userprop', query: 'onok=userlist', table: 'Accounts',
        fields: { 101: 'Attack', 102: 'attack@example.jp', 103: 'abcdefg', 104: 'abcdefg', rbg3: '301', submit: '  OK  ' } },
      { path: 'userdelete', query: `id=${encodeURIComponent(kUser)}`, table: 'Accounts', fields: { confirmed: 'yes' } },
      { path: 'chooseprofile', viewOnlyMay: true, fields: { 104: '1$Bの会社', submit: '  OK  ' } },
      // The live totals store only the discount-column setting.
      { path: 'pdltaxselchange', query: 'cbtax=0&sc=0', table: 'Misc',
        fields: { itemcount: '1', Qty0: '2', UnitValue0: '1,000', Discount0: '0', TaxIndex0: '0',
                  bDontShowDiscountColumn: 'false' } },
      // Opening the editor takes a working draft by design; its own post needs that
      // draft, so the proper record is the invoice tests' (no control here).
      { path: 'invoiceprop', query: 'type=recorded', table: 'InvoicesDrafts', control: false,
        fields: { 109: 'attack', 117: '30', 138: '0', 213: '2024-01-01', iRowLength: '1', 400: '1', 401: 'X',
                  402: 'x', 403: '100', submit: '記録' } },
      { path: 'shiplabelinstructions', control: false, fields: { 103: 'leave at the door', submit: '  OK  ' } },
    ],
  });
}, { setup });
