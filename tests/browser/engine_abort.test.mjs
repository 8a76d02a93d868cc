// An engine that aborts under a browser test leaves its stack in the test's output: the
// kit sees the engine end by the signal and prints its error output, where the engine's
// crash handling wrote the failing thread's backtrace, with the frames read as functions
// and source lines. The abort is a SIGABRT sent to the engine; no browser is needed.
import { Kit, check, standardHome } from './kit.mjs';

const [orvanta, helper, workDir] = process.argv.slice(2);
if (!orvanta || !helper || !workDir) {
  console.error('usage: node <test> <orvanta> <web_home_helper> <work folder>');
  process.exit(2);
}
const kit = new Kit(orvanta, helper, workDir, null, '');
const watchdog = setTimeout(() => {
  console.error('timed out');
  kit.service?.kill('SIGKILL');
  process.exit(1);
}, 240000);
let failed = false;
try {
  await kit.startService(standardHome());
  const pid = kit.service.pid;
  process.kill(pid, 'SIGABRT');
  const end = await kit.exited;
  check(end.signal === 'SIGABRT', `the engine ended by the abort (${JSON.stringify(end)})`);
  check(kit.engineEndReports.length === 1, 'the kit printed the engine\'s end once');
  const report = kit.engineEndReports[0] || '';
  check(/^the engine ended by SIGABRT; the engine's error output:/.test(report), 'the print says how the engine ended');
  check(/orvanta: SIGABRT \(6\) in thread \d+ "[^"\n]*"; its backtrace:/.test(report),
        'the engine names the signal and the thread it came on');
  check(report.includes('CrashSignalHandler'), 'the frames read as functions');
  check(/ at \S*\/(app|framework)\/\S+\.cpp:\d+/.test(report), 'and as lines of the program\'s sources');
} catch (error) {
  failed = true;
  console.error(error.stack || String(error));
} finally {
  clearTimeout(watchdog);
  await kit.close().catch(() => {});
}
process.exit(failed ? 1 : 0);
