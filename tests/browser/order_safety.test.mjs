// Canaries in an order's texts through the list, the editor and the print view, a
// view-only account's own posts, a stale working draft, two browsers saving one order,
// and two browsers recording orders of one item at once (order_safety_table.test.mjs
// runs the safety table over the order pages).
import { runBrowserTest, check, Kit, kUser, kViewer, kAdmin } from './kit.mjs';
import { chooseCustomer, press } from './editorkit.mjs';
import { checkCanaries, kCanaryImage, kCanaryScript } from './safety.mjs';
import { orderSafetySetup } from './ordersafety.mjs';

const kChanged = 'この記録は他のユーザーによって変更されました。最新の内容を読み込んでから、もう一度変更してください。';

runBrowserTest(async (kit) => {
  const admin = await kit.logOn(kAdmin);
  const viewer = await kit.logOn(kViewer);

  await checkCanaries(kit, admin.page, [
    { url: 'orderlist?type=all&filterperiod=0', shows: [kCanaryImage, kCanaryScript] },
    { url: 'orderprop?type=recorded&id=O2', shows: [kCanaryImage, kCanaryScript] },
    { url: 'orderprintview?type=recorded&key=O2', shows: [kCanaryImage, kCanaryScript] },
  ]);
  await admin.page.goto(`${kit.base}/orderlist`);

  // A view-only account's own forms, with its session's working draft and token, store nothing.
  await viewer.page.goto(`${kit.base}/orderprop?type=recorded&id=O1`);
  const viewerDraft = await viewer.page.locator('input[name="id"]').inputValue();
  let before = kit.snapshot();
  const token = await kit.token(viewer.page);
  for (const submit of ['記録', '下書きとして保存', '定期発行として保存']) {
    await kit.post(viewer.page, 'orderprop', { id: viewerDraft, 109: 'big', 213: '2024-01-12', 117: '30', 155: '見るだけ',
                                               iRowLength: '0', submit, csrftoken: token });
  }
  await kit.post(viewer.page, 'orderschedulesave', { id: viewerDraft, 162: '2024-01-01', 163: '2$毎月', submit: '記録',
                                                     csrftoken: token });
  await kit.post(viewer.page, 'orderschedule', { id: 'RCR1', 162: '2024-01-01', 163: '2$毎月', submit: '記録',
                                                 csrftoken: token });
  const viewerChanges = Kit.changes(before, kit.snapshot());
  check(viewerChanges.length === 0, `view-only posts with a valid token store nothing (${viewerChanges})`);

  // A stale working draft of order O1 is not shown when O3 is opened.
  const user = await kit.logOn(kUser);
  await user.page.goto(`${kit.base}/orderprop?type=recorded&id=O1`);
  const stale = await user.page.locator('input[name="id"]').inputValue();
  await user.page.goto(`${kit.base}/orderprop?type=recorded&id=O3`);
  // O1's draft number is handed back when it is left, so O3's draft may carry it again:
  // what counts is that O3's own content is shown.
  const own = await user.page.locator('input[name="id"]').inputValue();
  check(await user.page.locator('[id="109"]').inputValue() === 'small' &&
        kit.record('', 'OrdersDrafts', own)?.Customer === 'small',
        `O3 opens on a working draft of its own (${stale} then ${own})`);

  // Two browsers save one order: the later one gets the changed-record message.
  const first = await kit.logOn(kUser);
  const other = await kit.logOn(kUser);
  await first.page.goto(`${kit.base}/orderprop?type=recorded&id=O1`);
  await other.page.goto(`${kit.base}/orderprop?type=recorded&id=O1`);
  await first.page.locator('[id="155"]').fill('一番目');
  await Promise.all([first.page.waitForURL(/\/orderlist/), press(first.page, '記録')]);
  check(kit.record('', 'Orders', 'O1').Notes === '一番目' && Number(kit.record('', 'Items', 'PEN').Quantity) === 40,
        'the earlier save is stored; putting back and taking out leaves the stock');
  await other.page.locator('[id="155"]').fill('二番目');
  await press(other.page, '記録');
  const message = other.page.locator('#invalidTag, #errorTag');
  await message.first().waitFor();
  check((await message.first().innerText()).trim() === kChanged, 'the later save gets the changed-record message');
  check(kit.record('', 'Orders', 'O1').Notes === '一番目' && Number(kit.record('', 'Items', 'PEN').Quantity) === 40,
        'and the earlier save and the stock stay');

  // Two browsers record new orders of one item at the same moment: both quantities leave.
  const pages = [first.page, other.page];
  for (const [n, page] of pages.entries()) {
    await page.goto(`${kit.base}/orderprop?type=recorded`);
    await chooseCustomer(page, 'big');
    await page.locator('button', { hasText: '品目を追加' }).click();
    await page.locator('[id="401"]').fill('PEN');
    await page.locator('[id="401"]').blur();
    await page.locator('[id="400"]').fill(String(3 + n));
    await page.locator('[id="400"]').blur();
  }
  await Promise.all(pages.map((page) => Promise.all([page.waitForURL(/\/orderlist/), press(page, '記録')])));
  check(Number(kit.record('', 'Items', 'PEN').Quantity) === 33, `stock falls by 3 and 4 (${kit.record('', 'Items', 'PEN').Quantity})`);
}, { setup: orderSafetySetup });
