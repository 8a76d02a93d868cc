// The user list and the account editor in a real browser: creating and editing users,
// the password rules with their line-broken messages, a taken address, disabling with
// its history line, no password in any page, and the administrator-only rule against
// crafted posts of a plain user.
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, check, until, clickAndLoad, Kit, kAdmin, kUser, kDefaultCompany } from './kit.mjs';

const kNew = 'new@example.jp';

async function save(page) {
  await page.locator('input[type="submit"][name="submit"]').first().click();
}

async function messageAt(page, controlId) {
  await page.locator('#invalidTag').waitFor({ timeout: 60000 });
  return page.evaluate((id) => {
    const node = document.getElementById('invalidTag');
    let row = node;
    while (row && row.tagName !== 'TR') row = row.parentNode;
    const next = row && row.nextElementSibling;
    return { text: node.innerText, lineBreaks: node.querySelectorAll('br').length,
             placed: !!next && !!next.querySelector(`[name="${id}"]`) };
  }, String(controlId));
}

function historyText(kit) {
  const folder = path.join(kit.shared, 'Logs');
  return fs.existsSync(folder) ? fs.readdirSync(folder).map((f) => fs.readFileSync(path.join(folder, f), 'utf8')).join('') : '';
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kAdmin);
  await page.locator('select[name="104"]').selectOption({ label: kDefaultCompany });
  await Promise.all([page.waitForURL(/\/main$/), save(page)]);

  await page.goto(`${kit.base}/userlist`);
  check((await page.locator('table.hltbl tbody tr').count()) === 4, 'the administrator sees the four accounts');
  await Promise.all([page.waitForURL(/\/userprop/), page.locator('button', { hasText: '新規ユーザーを追加' }).click()]);
  await page.locator('input[name="101"]').fill('New Person');
  await page.locator('input[name="102"]').fill(kNew);
  await page.locator('input[name="103"]').fill('abcde');
  await page.locator('input[name="104"]').fill('abcde');
  await save(page);
  let shown = await messageAt(page, 103);
  check(shown.lineBreaks === 1 && shown.text.replace('\n', '|') === 'アカウントのパスワードを入力してください。|パスワードは最低6文字必要です。' && shown.placed,
        'five characters give the six-character message with its line break at 103');
  await page.locator('input[name="103"]').fill('abcdef');
  await page.locator('input[name="104"]').fill('abcdef');
  await Promise.all([page.waitForURL(/\/userlist$/), save(page)]);
  const created = kit.record('', 'Accounts', kNew);
  check(created && created.DisplayName === 'New Person' && created.Enabled === '1' && created.Priviligies === '2' &&
        created.Profiles === `"${kDefaultCompany}",`, `six characters create the user (${JSON.stringify(created)})`);

  // A new password set by the administrator logs the user off elsewhere.
  const newcomer = await kit.logOn(kNew, { password: 'abcdef' });
  check(newcomer.page.url().endsWith('/main'), 'the new user can log on');
  await page.goto(`${kit.base}/userprop?id=${encodeURIComponent(kNew)}`);
  await page.locator('input[name="103"]').fill('ghijkl');
  await page.locator('input[name="104"]').fill('ghijkl');
  await Promise.all([page.waitForURL(/\/userlist$/), save(page)]);
  await newcomer.page.goto(`${kit.base}/main`);
  check(newcomer.page.url().includes('/logon'), 'a password changed by the administrator ends the user\'s sessions');

  await page.goto(`${kit.base}/userprop?onok=userlist&oncancel=userlist`);
  await page.locator('input[name="101"]').fill('Again');
  await page.locator('input[name="102"]').fill(kNew);
  await page.locator('input[name="103"]').fill('abcdef');
  await page.locator('input[name="104"]').fill('abcdef');
  await save(page);
  shown = await messageAt(page, 102);
  check(shown.placed && shown.text.startsWith('同じメールアドレスを持つ別のユーザー'), 'a taken address is refused at 102');

  // Editing keeps the password when both fields stay empty, and never shows it.
  await page.goto(`${kit.base}/userprop?id=${encodeURIComponent(kNew)}`);
  const html = await page.content();
  const stored = kit.record('', 'Accounts', kNew).Password;
  check(!html.includes('abcdef') && !html.includes('ghijkl') && !html.includes(stored) &&
        (await page.locator('input[type="password"]').evaluateAll((inputs) => inputs.every((i) => i.value === ''))),
        'the editor holds no password, stored or typed');
  check(await page.locator('input[name="102"]').getAttribute('readonly') !== null, 'the address cannot be changed');
  await page.locator('input[name="200"]').uncheck();
  await Promise.all([page.waitForURL(/\/userlist$/), save(page)]);
  const edited = kit.record('', 'Accounts', kNew);
  check(edited.Enabled === '0' && edited.Password === stored, 'unticking stores "Enabled" 0 and keeps the password');
  // The service may write its history a moment after the reply.
  const logged = await until(() => historyText(kit).includes(`アカウントは無効になりました： ${kNew}`));
  check(logged, 'the history log names the disabled account');

  // Deleting asks first; only the answer posted from the question deletes.
  await page.goto(`${kit.base}/userdelete?id=${encodeURIComponent(kNew)}&confirmed=yes`);
  check(kit.record('', 'Accounts', kNew) !== null && (await page.locator('#confirmyes').count()) === 1,
        'a link with confirmed=yes only asks');
  await clickAndLoad(page, page.locator('#confirmyes'));
  await page.waitForSelector('table.hltbl');
  check(kit.record('', 'Accounts', kNew) === null, 'the confirmed answer deletes the account');

  // A plain user: the list sends it to main, and crafted posts change nothing.
  const user = await kit.logOn(kUser);
  await user.page.goto(`${kit.base}/userlist`);
  check(user.page.url().endsWith('/main'), '"userlist" sends a plain user to "main"');
  const token = await kit.token(user.page);
  const before = kit.snapshot();
  await kit.post(user.page, 'userprop', { 101: 'Intruder', 102: 'intruder@example.jp', 103: 'abcdefg', 104: 'abcdefg',
                                          rbg3: '301', submit: '  OK  ', csrftoken: token });
  await kit.post(user.page, `userprop?id=${encodeURIComponent(kAdmin)}`, { 101: 'Taken', 103: 'abcdefg', 104: 'abcdefg',
                                                                           submit: '  OK  ', csrftoken: token });
  await kit.post(user.page, `userdelete?id=${encodeURIComponent(kAdmin)}`, { confirmed: 'yes', csrftoken: token });
  check(Kit.changes(before, kit.snapshot()).length === 0, 'token-carrying posts of a plain user to "userprop" and "userdelete" change nothing');
}, { });
