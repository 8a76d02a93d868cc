// A new business under ja_JP.UTF-8 in Asia/Tokyo, as the Japanese business runs start
// it: yen without decimals and the 10 % and reduced 8 % consumption tax, set up by the
// service itself from the locale, with one customer and an item at each rate.
import { standardHome } from './kit.mjs';

// The service, its helper and the browser run as a Japanese user's would.
process.env.LC_ALL = 'ja_JP.UTF-8';
process.env.LANG = 'ja_JP.UTF-8';
process.env.TZ = 'Asia/Tokyo';

// No money options: the business is set up by the service itself, from the locale.
export const japaneseSetup = [
  ...standardHome(),
  ['record', '', 'Customers', 'A社', 'Balance=0'],
  ['record', '', 'Items', 'SV', 'Description=保守作業', 'Value=175000', 'ValueDigits=0', 'TaxRate=2'],
  ['record', '', 'Items', 'FD', 'Description=弁当', 'Value=9800', 'ValueDigits=0', 'TaxRate=3'],
];
