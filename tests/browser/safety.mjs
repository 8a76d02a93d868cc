// The safety table that every page issue runs over its paths: a form posted from another
// origin, a post without the session's token, a view-only account's post with a valid
// token, a GET with confirmed=yes, ids made of path characters, and each entry's own
// post by the administrator as the control that the attacks could have changed
// something. "Changed" is measured on the files of the Shared folder (Kit.snapshot).
//   entry: { path, query, fields, table, viewOnlyMay, control, manualRedirect, link }
//     path+query names the request; fields is a form that changes state when accepted
//     (the token is added where an attack carries one); table is the record table whose
//     folder is the only one an id may reach; viewOnlyMay skips the view-only attack
//     for a path a view-only account may use; control: false skips the control post;
//     manualRedirect leaves the redirect of an accepted post unfollowed; link marks a
//     path the pages reach by a plain link whose opening takes a working draft by design
//     (a conversion into an editor): a GET there is the user's own click, so only the
//     posts must change nothing.
import http from 'node:http';
import { check, closePage, Kit } from './kit.mjs';

export const kCanaryImage = '"><img src=x onerror=window.__x=1>';
export const kCanaryScript = '</script><script>window.__y=1</script>';
export const kPathIds = ['../../Accounts/x', '..', '.', 'a/b', '..\\..\\x', 'x\u0001y'];

function escapeHtml(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// A page of another origin (another loopback port) whose form posts itself at once.
async function startOtherOrigin() {
  const forms = new Map();
  const server = http.createServer((request, reply) => {
    const html = forms.get(request.url) || '';
    reply.writeHead(html ? 200 : 404, { 'Content-Type': 'text/html; charset=utf-8' });
    reply.end(html);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  let n = 0;
  return {
    origin,
    page(action, fields) {
      const name = `/form${n++}`;
      const inputs = Object.entries(fields)
        .map(([k, v]) => `<input type=hidden name="${escapeHtml(k)}" value="${escapeHtml(v)}">`).join('');
      forms.set(name, `<html><body><form id=f method=post action="${escapeHtml(action)}">${inputs}</form>` +
                      // A field named "submit" hides the form's own submit(): the prototype's is called.
                      '<script>HTMLFormElement.prototype.submit.call(document.getElementById("f"))</script>' +
                      '</body></html>');
      return origin + name;
    },
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

function target(entry, extra = '') {
  const query = [entry.query, extra].filter(Boolean).join('&');
  return query ? `${entry.path}?${query}` : entry.path;
}

function unchanged(kit, before, what) {
  const changed = Kit.changes(before, kit.snapshot());
  check(changed.length === 0, `${what} changes nothing${changed.length ? ' (' + changed.join(', ') + ')' : ''}`);
}

// admin and viewer are logged-on { context, page } pairs standing on a page of the site.
export async function runSafetyTable(kit, { admin, viewer, entries }) {
  const other = await startOtherOrigin();
  // Refusals may be bare 403 replies, which the browser reports as errors of its own:
  // the attacks run in pages outside the kit's watch.
  const adminAttack = await admin.context.newPage();
  const viewerAttack = await viewer.context.newPage();
  await adminAttack.goto(`${kit.base}/main`);
  await viewerAttack.goto(`${kit.base}/main`);
  try {
    for (const entry of entries) {
      const name = `"${target(entry)}"`;
      let before = kit.snapshot();
      const url = other.page(`${kit.base}/${target(entry)}`, entry.fields);
      const crossPage = await admin.context.newPage();
      // The other origin's page has no business with the watch: its own 404s are not ours.
      // Its form posts itself at once: the service's answer to that post is waited for.
      const answered = crossPage.waitForResponse((r) => r.url().startsWith(kit.base) && r.request().method() === 'POST');
      await crossPage.goto(url);
      await answered;
      await closePage(crossPage);
      unchanged(kit, before, `${name}: a post from another origin`);

      before = kit.snapshot();
      await kit.post(adminAttack, target(entry), entry.fields);
      unchanged(kit, before, `${name}: a post without the token`);

      if (!entry.viewOnlyMay) {
        before = kit.snapshot();
        await kit.post(viewerAttack, target(entry), { ...entry.fields, csrftoken: await kit.token(viewerAttack) });
        unchanged(kit, before, `${name}: a view-only post with a valid token`);
      }

      if (entry.link) continue;
      before = kit.snapshot();
      const query = new URLSearchParams({ ...entry.fields, confirmed: 'yes', confirmeddelpaid: 'yes' }).toString();
      // A refusal may be a bare 403, which the browser reports as an error of its own:
      // the attacks run in pages outside the watch.
      const getPage = await admin.context.newPage();
      await getPage.goto(`${kit.base}/${target(entry, query)}`).catch(() => {});
      await closePage(getPage);
      unchanged(kit, before, `${name}: a GET with confirmed=yes`);
    }
    // The controls last: each entry's post, done properly, does change something.
    for (const entry of entries.filter((e) => e.control !== false)) {
      const before = kit.snapshot();
      await admin.page.goto(`${kit.base}/main`);
      await kit.post(admin.page, target(entry), { ...entry.fields, csrftoken: await kit.token(admin.page) },
                     entry.manualRedirect);
      check(Kit.changes(before, kit.snapshot()).length > 0, `"${target(entry)}": the administrator's own post does change something`);
    }
    // Ids made of path characters, posted with the token by the administrator, reach no
    // file outside the entry's table. They name no record, which the handlers answer
    // with the 404 page: they run outside the watch like the attacks.
    for (const entry of entries) {
      const name = `"${entry.path}"`;
      // A business opened for the first time writes its default settings: not the id's doing.
      await admin.page.goto(`${kit.base}/customerlist`);
      const token = await kit.token(admin.page);
      if (entry.table) {
        for (const id of kPathIds) {
          const before = kit.snapshot();
          const idQuery = `id=${encodeURIComponent(id)}`;
          await adminAttack.goto(`${kit.base}/${entry.path}?${idQuery}`).catch(() => {});
          await kit.post(adminAttack, `${entry.path}?${idQuery}`, { ...entry.fields, csrftoken: token },
                         entry.manualRedirect);
          // The table of whichever business the session works in.
          const outside = Kit.changes(before, kit.snapshot()).filter((file) => file.split('/').slice(-2)[0] !== entry.table);
          check(outside.length === 0, `${name}: id ${JSON.stringify(id)} touches no file outside ${entry.table}` +
                (outside.length ? ` (${outside.join(', ')})` : ''));
          await admin.page.goto(`${kit.base}/main`);
        }
      }
    }
  } finally {
    await closePage(adminAttack);
    await closePage(viewerAttack);
    await other.close();
  }
}

// Opens each url in page and checks that the canaries ran no script and, where given,
// show as text.
export async function checkCanaries(kit, page, urls) {
  for (const { url, shows = [] } of urls) {
    await page.goto(`${kit.base}/${url}`);
    await page.waitForLoadState('load');
    const state = await page.evaluate(() => ({ x: window.__x, y: window.__y, text: document.body.innerText,
                                               values: [...document.querySelectorAll('input,textarea')].map((i) => i.value) }));
    check(state.x === undefined && state.y === undefined, `"${url}": the canaries ran nothing`);
    for (const text of shows)
      check(state.text.includes(text) || state.values.includes(text), `"${url}": ${JSON.stringify(text)} shows literally`);
  }
}
