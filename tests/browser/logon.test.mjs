// The logon page in a real browser: the form, a refusal shown at its control without a
// reload, and the session cookie out of reach of page scripts.
import path from 'node:path';
import { runBrowserTest, check, kDefaultCompany } from './kit.mjs';

const kEmail = 'alice@example.jp';
const kPassword = 'secret1';
const kRefused = 'ログインに失敗しました。パスワードが正しいかどうか、確認してください。';

runBrowserTest(async (kit) => {
  const { context, page } = await kit.newContext('logon');
  await page.goto(`${kit.base}/logon?onok=changepassword`);
  check((await page.title()) === 'Orvanta - ログイン', 'the title is "Orvanta - ログイン"');
  const email = page.locator('input[name="101"]');
  const password = page.locator('input[name="102"]');
  const logon = page.locator('input[type="submit"][value="  ログイン  "]');
  check(await email.isVisible() && await password.isVisible() && await logon.isVisible(),
        'e-mail, password and the logon button are shown');
  check((await password.getAttribute('type')) === 'password', 'the password is a password field');

  // A page that reloads loses this mark.
  await page.evaluate(() => { window.notReloaded = true; });
  await email.fill(kEmail);
  await password.fill('wrong-password');
  await logon.click();
  const message = page.locator('#invalidTag');
  await message.waitFor();
  check((await message.innerText()).trim() === kRefused, 'a wrong password shows the refusal');
  check(await page.evaluate(() => window.notReloaded === true), 'the refusal comes without a reload');
  check(await page.evaluate(() => {
    let row = document.getElementById('invalidTag');
    while (row && row.tagName !== 'TR') row = row.parentNode;
    const next = row && row.nextElementSibling;
    return !!next && !!next.querySelector('input[name="101"]');
  }), 'the refusal stands at the e-mail control');
  check((await context.cookies()).every((c) => c.name !== 'orvanta_sess'), 'no session after a refusal');
  await page.screenshot({ path: path.join(kit.workDir, 'browser_logon.png'), fullPage: true });

  await password.fill(kPassword);
  await Promise.all([page.waitForURL(/\/changepassword$/), logon.click()]);
  check(true, 'the right password lands on the next page');
  await page.waitForLoadState('load');
  check((await page.content()).includes(`ログイン ${kEmail}`), 'the next page names the logged-on account');
  const session = (await context.cookies()).find((c) => c.name === 'orvanta_sess');
  check(!!session && session.value.length > 0, 'the session cookie is set');
  check(session.httpOnly, 'the session cookie is HttpOnly');
  check(session.sameSite === 'Lax' || session.sameSite === 'Strict', `the session cookie is SameSite (${session.sameSite})`);
  check(!(await page.evaluate(() => document.cookie)).includes('orvanta_sess'), 'page scripts cannot read the session');

  // After logoff the back button asks the server again (the pages are not stored) and
  // gets the logon page, not the customer list as it was.
  await page.goto(`${kit.base}/customerlist`);
  check((await page.content()).includes('秘密商事'), 'the customer list shows the customer');
  await page.goto(`${kit.base}/logoff`);
  await page.waitForLoadState('load');
  await page.goBack();
  await page.waitForLoadState('load');
  check((await page.title()) === 'Orvanta - ログイン', `back after logoff shows the logon page (${await page.title()})`);
  check(!(await page.content()).includes('秘密商事'), 'back after logoff shows no customer');
}, { setup: [['business', '', kDefaultCompany], ['account', kEmail, kPassword, '2', '1', `"${kDefaultCompany}",`, ''],
             ['record', '', 'Customers', '秘密商事', 'Balance=0']] });
