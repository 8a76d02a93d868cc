// The safety table over the payment paths, canaries in a payment's texts through its
// list and editor, and a view-only account's own payment posts (its session's token)
// that store nothing. The credit notes' side is credit_note_safety.
import { runBrowserTest, kAdmin, kViewer } from './kit.mjs';
import { runSafetyTable, checkCanaries, kCanaryImage, kCanaryScript } from './safety.mjs';
import { setup, payment, logOnBoth, viewerStoresNothing } from './paymentcreditsafety.mjs';

runBrowserTest(async (kit) => {
  const { admin, viewer } = await logOnBoth(kit, kAdmin, kViewer);
  await checkCanaries(kit, admin.page, [
    { url: 'paymentlist?filterperiod=0', shows: [kCanaryImage, kCanaryScript] },
    { url: 'paymentprop?id=P2', shows: [kCanaryScript, kCanaryImage] },
  ]);

  // A view-only account's own forms, with its session's token, store nothing.
  await viewer.page.goto(`${kit.base}/paymentlist`);
  const token = await kit.token(viewer.page);
  await viewerStoresNothing(kit, async () => {
    await kit.post(viewer.page, 'paymentprop', { ...payment, csrftoken: token });
    await kit.post(viewer.page, 'paymentprop?id=P1', { ...payment, id: 'P1', csrftoken: token });
  });

  await admin.page.goto(`${kit.base}/main`);
  await runSafetyTable(kit, {
    admin,
    viewer,
    entries: [
      { path: 'paymentprop', table: 'Payments', manualRedirect: true, fields: payment },
      // An edit needs the digest of the form the session opened: its own proper post is
      // the payment browser test's.
      { path: 'paymentprop', query: 'id=P1', table: 'Payments', control: false, fields: { ...payment, id: 'P1' } },
      { path: 'paymentlistperiodchange', table: 'Misc',
        fields: { rps: '0', filterdatestart: '2024-01-01', filterdateend: '2024-01-31' } },
      { path: 'paymentlistdatechange', table: 'Misc', fields: { start: '2024-02-01', end: '2024-02-29' } },
      { path: 'paymentlistcustomerchange', table: 'Misc', fields: { customer: 'big' } },
      ...['paymentlist', 'paymentlistperiod']
        .map((url) => ({ path: url, control: false, viewOnlyMay: true, fields: { submit: '記録' } })),
    ],
  });
}, { setup });
