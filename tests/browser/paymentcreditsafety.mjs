// What the payment and credit note safety suites share: a business with canaries in a
// payment's and a credit note's texts, an administrator and a view-only account on it.
import { standardHome, check, Kit } from './kit.mjs';
import { kCanaryImage, kCanaryScript } from './safety.mjs';

export const setup = [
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

export const confirmed = { confirmed: 'yes' };
// As the page posts it: with the form's one-time id, which a post must carry.
export const payment = { 1001: '2024-01-10', 1002: '100', 1005: '1$big', 1004: '', 1003: '0$現金', submit: '記録',
                  formid: 'safetyform1' };

// Logs both accounts on. Nothing is served before a business is chosen: the
// administrator, who may open two, takes the one offered first (the shared business
// holding the canaries).
export async function logOnBoth(kit, kAdmin, kViewer) {
  const admin = await kit.logOn(kAdmin);
  const viewer = await kit.logOn(kViewer);
  for (const session of [admin, viewer]) {
    if (session.page.url().endsWith('/chooseprofile')) {
      await Promise.all([session.page.waitForURL(/\/main$/),
        session.page.locator('input[type="submit"][name="submit"]').first().click()]);
    }
  }
  return { admin, viewer };
}

// A view-only account's own posts (with its session's valid token) store nothing.
export async function viewerStoresNothing(kit, posts) {
  const before = kit.snapshot();
  await posts();
  const changes = Kit.changes(before, kit.snapshot());
  check(changes.length === 0, `view-only posts with a valid token store nothing (${changes})`);
}
