// The safety table over the order pages: forms posted from another origin, without the
// token, by a view-only account and as a GET, ids made of path characters, and the
// administrator's own posts as the control.
import { runBrowserTest, kAdmin, kViewer } from './kit.mjs';
import { runSafetyTable } from './safety.mjs';
import { orderSafetySetup } from './ordersafety.mjs';

runBrowserTest(async (kit) => {
  const admin = await kit.logOn(kAdmin);
  const viewer = await kit.logOn(kViewer);
  await admin.page.goto(`${kit.base}/main`);
  await runSafetyTable(kit, {
    admin,
    viewer,
    entries: [
      // Opening the editor takes a working draft by design; its own post needs that
      // draft, so the proper record is the editor tests' (no control here).
      { path: 'orderprop', query: 'type=recorded', table: 'OrdersDrafts', control: false,
        fields: { 109: 'attack', 213: '2024-01-01', 117: '30', iRowLength: '1', 400: '1', 401: 'PEN', 402: 'x',
                  403: '100', submit: '記録' } },
      { path: 'orderprop', query: 'type=recorded&id=O3', table: 'OrdersDrafts', control: false,
        fields: { 109: 'attack', 213: '2024-01-01', iRowLength: '0', submit: '下書きとして保存' } },
      { path: 'orderschedulesave', query: 'type=recorded', table: 'OrdersDrafts', control: false,
        fields: { 162: '2024-01-01', 163: '2$毎月', submit: '記録' } },
      { path: 'orderschedule', query: 'type=recurring', table: 'OrdersRecurring', control: false,
        fields: { 162: '2024-01-01', 163: '2$毎月', submit: '記録' } },
      { path: 'orderlistperiodchange', table: 'Misc',
        fields: { rps: '0', filterdatestart: '2024-01-01', filterdateend: '2024-01-31' } },
      { path: 'orderlistdatechange', table: 'Misc', fields: { start: '2024-02-01', end: '2024-02-29' } },
      { path: 'orderlistcustomerchange', table: 'Misc', fields: { customer: 'big' } },
      ...['orderlist?type=all', 'orderlistperiod', 'orderprintview?type=recorded&key=O1']
        .map((url) => ({ path: url.split('?')[0], query: url.split('?')[1], control: false, viewOnlyMay: true,
                         fields: { submit: '記録' } })),
    ],
  });
}, { setup: orderSafetySetup });
