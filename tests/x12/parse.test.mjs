// A standard X12 parser (node-x12, from the lockfile) reads the EDI invoice file the
// export writes, and the envelope's counts and control numbers agree; in the file of an
// invoice with a percentage discount line, line discounts, two rates and shipping, the
// lines (IT102 x IT104), the taxes (TXI02) and the charge (SAC05) add up to TDS01.
//   node parse.test.mjs <edi_sample_writer> <work folder with node_modules>
// Exit 0 passed, 1 failed.
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [writer, workDir] = process.argv.slice(2);
const require = createRequire(path.join(workDir, 'package.json'));
const { X12Parser } = require('node-x12');

const home = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-x12-'));
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };
try {
  const data = path.join(home, 'data');
  const out = path.join(home, 'invoice.txt');
  const discountedOut = path.join(home, 'discounted.txt');
  const run = spawnSync(writer, [data, out, discountedOut], {
    encoding: 'utf8',
    env: { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'share'),
           XDG_CACHE_HOME: path.join(home, 'cache'), XDG_CONFIG_HOME: path.join(home, 'config') },
  });
  check(run.status === 0, `writer exit ${run.status}: ${run.stderr}`);
  const text = fs.readFileSync(out, 'latin1');
  check(text.indexOf('\r\n') === 106, `ISA length ${text.indexOf('\r\n')}`);

  const interchange = new X12Parser(true).parse(text);
  const isa = interchange.header, iea = interchange.trailer;
  check(interchange.functionalGroups.length === 1, 'one group');
  const group = interchange.functionalGroups[0];
  const gs = group.header, ge = group.trailer;
  check(isa.valueOf(13) === iea.valueOf(2), `ISA13 ${isa.valueOf(13)} = IEA02 ${iea.valueOf(2)}`);
  check(gs.valueOf(6) === ge.valueOf(2), `GS06 ${gs.valueOf(6)} = GE02 ${ge.valueOf(2)}`);
  check(ge.valueOf(1) === '1' && iea.valueOf(1) === '1', `GE01 ${ge.valueOf(1)} IEA01 ${iea.valueOf(1)}`);
  check(group.transactions.length === 1, 'one transaction');
  const tx = group.transactions[0];
  const st = tx.header, se = tx.trailer;
  // ST and SE are the transaction's header and trailer; segments holds what lies between.
  check(Number(se.valueOf(1)) === tx.segments.length + 2, `SE01 ${se.valueOf(1)} for ${tx.segments.length + 2}`);
  check(st.valueOf(2) === se.valueOf(2), `ST02 ${st.valueOf(2)} = SE02 ${se.valueOf(2)}`);
  const lines = tx.segments.filter((s) => s.tag === 'IT1').map((s) => `${s.valueOf(1)}:${s.valueOf(4)}`);
  check(JSON.stringify(lines) === JSON.stringify(['A1:123.45', 'B2:12345.00', 'C3:1.50']), `lines ${lines}`);
  const itd = tx.segments.find((s) => s.tag === 'ITD');
  check(itd && itd.valueOf(6) === '20240510', `ITD06 ${itd && itd.valueOf(6)}`);
  const pid = tx.segments.filter((s) => s.tag === 'PID').map((s) => s.valueOf(5));
  check(pid.includes('Pen  blue '), `PID ${pid}`);

  const discounted = new X12Parser(true).parse(fs.readFileSync(discountedOut, 'utf8'));
  const segments = discounted.functionalGroups[0].transactions[0].segments;
  const hundredths = (text) => Math.round(Number(text) * 100);
  const of = (tag) => segments.filter((s) => s.tag === tag);
  const items = of('IT1').map((s) => hundredths(Number(s.valueOf(2)) * Number(s.valueOf(4))));
  const taxes = of('TXI').map((s) => hundredths(s.valueOf(2)));
  const charges = of('SAC').map((s) => (s.valueOf(1) === 'A' ? -1 : 1) * Number(s.valueOf(5)));
  const sum = [...items, ...taxes, ...charges].reduce((a, b) => a + b, 0);
  const tds = Number(of('TDS')[0].valueOf(1));
  check(items.length === 4 && items[3] < 0 && taxes.length === 2 && charges.length === 1,
        `four lines, the last the discount, two taxes and the shipping (${items} ${taxes} ${charges})`);
  check(sum === tds, `lines, taxes and charges ${sum} add up to TDS01 ${tds}`);
} catch (error) {
  failures.push(String(error && error.stack || error));
} finally {
  fs.rmSync(home, { recursive: true, force: true });
}
if (failures.length) {
  console.error('FAILED:\n' + failures.join('\n'));
  process.exit(1);
}
console.log('x12 parse: passed');
