// A session file lost under a logged-on browser (a kill, a purge): in two browsers at one
// address, the one whose session is gone lands on the logon page with its cookie really
// dropped, however often it comes back, while the other stays logged on; the first can
// log on again.
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, check, kUser } from './kit.mjs';

const sessionOf = async (context) => (await context.cookies()).find((c) => c.name === 'orvanta_sess');

runBrowserTest(async (kit) => {
  const lost = await kit.logOn(kUser);
  const kept = await kit.logOn(kUser);
  const lostCookie = await sessionOf(lost.context);
  const keptCookie = await sessionOf(kept.context);
  check(!!lostCookie && !!keptCookie && lostCookie.value !== keptCookie.value, 'two browsers, two sessions');

  fs.rmSync(path.join(kit.shared, 'SessionData', `${lostCookie.value}.sess`));
  await lost.page.goto(`${kit.base}/customerlist`);
  await lost.page.waitForLoadState('load');
  check((await lost.page.title()) === 'Orvanta - ログイン', `the next page is the logon page (${await lost.page.title()})`);
  check(!(await sessionOf(lost.context)), 'the browser dropped the stale session cookie');

  // A browser that keeps presenting the stale cookie (pages open in other tabs, a
  // restored session) is sent to the logon page each time and never locks anyone out.
  for (let round = 0; round < 60; round++) {
    await lost.context.addCookies([{ ...lostCookie }]);
    const reply = await lost.page.request.get(`${kit.base}/customerlist`, { maxRedirects: 0 });
    if (reply.status() !== 302 || !/Max-Age=0/.test(reply.headers()['set-cookie'] || '')) {
      check(false, `round ${round}: the stale cookie is answered with a redirect that expires it (${reply.status()})`);
    }
  }
  check(!(await sessionOf(lost.context)), 'the stale cookie is gone again');

  await kept.page.goto(`${kit.base}/customerlist`);
  await kept.page.waitForLoadState('load');
  check((await kept.page.title()) !== 'Orvanta - ログイン', `the other browser stays logged on (${await kept.page.title()})`);
  check((await kept.page.content()).includes(`ログイン ${kUser}`), 'the other browser still names its account');
  check((await sessionOf(kept.context))?.value === keptCookie.value, 'the other browser keeps its cookie');

  await kit.submitLogon(lost.page, kUser, 'secret1');
  check((await lost.page.title()) !== 'Orvanta - ログイン', 'the first browser logs on again');
  const fresh = await sessionOf(lost.context);
  check(!!fresh && fresh.value !== lostCookie.value, 'with a new session');
  await lost.page.screenshot({ path: path.join(kit.workDir, 'browser_session_lost.png'), fullPage: true });
});
