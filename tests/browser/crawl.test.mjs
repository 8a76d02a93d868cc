// The web access crawled as administrator and as user of the default business
// (crawlkit.mjs; crawl_limited.test.mjs crawls as view-only and from a phone).
import { kAdmin, kUser } from './kit.mjs';
import { runCrawl } from './crawlkit.mjs';

runCrawl([['administrator', kAdmin, {}], ['user', kUser, {}]]);
