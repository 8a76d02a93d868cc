// The web access crawled as a view-only account and from a phone (crawlkit.mjs;
// crawl.test.mjs crawls as administrator and user).
import { kViewer, kUser, kIPhone } from './kit.mjs';
import { runCrawl } from './crawlkit.mjs';

runCrawl([['view-only', kViewer, {}], ['phone', kUser, { userAgent: kIPhone }]]);
