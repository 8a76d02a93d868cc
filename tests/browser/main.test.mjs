// Logon, the business choice and the main page in a real browser, for accounts of each
// privilege, a phone and an account without businesses.
import { runBrowserTest, check, kAdmin, kUser, kViewer, kNobody, kIPhone, kCompanyB, kPassword } from './kit.mjs';

const kFullList = 9;
const kShortList = 3;

async function mainPage(page) {
  const tasks = await page.locator('table.tasktable td.tasklink a').allInnerTexts();
  const common = await page.locator('td.commontasks a').evaluateAll((links) =>
    links.filter((a) => a.target !== 'help').map((a) => a.textContent));
  return { tasks, common };
}

runBrowserTest(async (kit) => {
  // An administrator with two businesses and no last used one chooses first.
  const admin = await kit.logOn(kAdmin);
  check(admin.page.url().endsWith('/chooseprofile'), 'an administrator without a last business lands on "chooseprofile"');
  await admin.page.locator('select[name="104"]').selectOption({ label: kCompanyB });
  await Promise.all([admin.page.waitForURL(/\/main$/), admin.page.locator('input[type="submit"][name="submit"]').first().click()]);
  check(kit.record('', 'Accounts', kAdmin).LastUsedProfiles === kCompanyB, 'choosing B stores "LastUsedProfiles" B');
  let shown = await mainPage(admin.page);
  check(shown.tasks.length === 8 && shown.tasks[7] === 'ユーザー', `the administrator sees 8 tasks (${shown.tasks})`);
  check(shown.common.length === kFullList, `and the full common list (${shown.common.length})`);
  check(await admin.page.locator('img[src="invoices.jpg"]').evaluate((img) => img.naturalWidth > 0), 'task pictures load');
  check(await admin.page.locator('img[name="swap"]').evaluate((img) => img.naturalWidth > 0), 'the side image loads');

  // The next logon goes straight to the last used business.
  const again = await kit.logOn(kAdmin);
  check(again.page.url().endsWith('/main'), 'with a last used business the logon lands on "main"');
  await again.context.close();

  const user = await kit.logOn(kUser);
  check(user.page.url().endsWith('/main'), 'a user of the default business only lands on "main"');
  shown = await mainPage(user.page);
  check(shown.tasks.length === 7 && !shown.tasks.includes('ユーザー'), `a user sees 7 tasks (${shown.tasks})`);
  check(shown.common.length === kFullList, 'and the full common list');
  // The help link beside the tasks opens the online help's index, as the header's does.
  const help = await kit.followHelp(user.page, user.page.locator('a[target="help"]', { hasText: 'ヘルプ' }));
  check(help.online && help.url.pathname.endsWith('/index.html'), `the body's ヘルプ opens the online help (${help.url})`);

  const viewer = await kit.logOn(kViewer);
  shown = await mainPage(viewer.page);
  check(shown.tasks.length === 7 && shown.common.length === kShortList,
        `view only: 7 tasks and the short list (${shown.tasks.length}, ${shown.common})`);

  const phone = await kit.logOn(kUser, { userAgent: kIPhone });
  shown = await mainPage(phone.page);
  check(shown.tasks.length === 6 && shown.tasks[1] === '入金', `a phone sees 6 tasks (${shown.tasks})`);

  const nobody = await kit.newContext('nobody');
  await nobody.page.goto(`${kit.base}/logon`);
  await nobody.page.locator('input[name="101"]').fill(kNobody);
  await nobody.page.locator('input[name="102"]').fill(kPassword);
  await nobody.page.locator('input[type="submit"][value="  ログイン  "]').click();
  await nobody.page.locator('#invalidTag').waitFor({ timeout: 60000 });
  check((await nobody.page.locator('#invalidTag').innerText()).trim() === 'このユーザーにはアクセス権がありません',
        'an account with empty "Profiles" is told it has no access');
  check((await nobody.context.cookies()).every((c) => c.name !== 'orvanta_sess'), 'and gets no session');

  // A logged-on browser asking for the logon page goes on instead, never to another site.
  await user.page.goto(`${kit.base}/logon?onok=https://example.com/`);
  check(user.page.url().endsWith('/main'), 'a session asking for "logon" goes to "main" for a foreign "onok"');
  await user.page.goto(`${kit.base}/logon?onok=customerlist`);
  check(user.page.url().endsWith('/customerlist'), 'and to a safe "onok"');

  // The user may not pick the business it may not open, even by a crafted post.
  const token = await kit.token(user.page);
  const before = kit.snapshot();
  const reply = await kit.post(user.page, 'chooseprofile', { 104: `1$${kCompanyB}`, submit: '  OK  ', csrftoken: token });
  check(reply.status === 200 && reply.text.includes('invalidTag'), `"chooseprofile" refuses a business the account may not open `);
  check(kit.constructor.changes(before, kit.snapshot()).length === 0, 'and stores nothing');
  await user.page.goto(`${kit.base}/main`);
  check(user.page.url().endsWith('/main'), 'the user still works in the default business');
}).catch(() => process.exit(1));
