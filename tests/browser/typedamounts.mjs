// The business, the slips and the messages of the typed-amounts browser runs: the keys a
// user types (typed_amounts) and the same texts posted without the page's script
// (typed_amounts_posted).
import { standardHome } from './kit.mjs';

export const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Items', 'NOTE', 'Description=ノート', 'Value=500', 'TaxRate=0'],
  ['record', '', 'Customers', 'A社', 'Balance=0'],
];

// Slips of the keyboard and texts that are no yen amount (yen has no decimals).
export const kSlips = ['12a0', '1e3', '1.5', 'abc', '-', '1,5', '1,50'];
export const kPriceMessage = '正しい単価を入力してください。';
export const kShippingMessage = '正しい送料を入力してください。詳細入力のみ（無料の品目）の場合、0を入力してください。';
export const kItemPriceMessage = '金額を正しく入力してください。無料の商品の場合は0を入力します。';
export const kAmountMessage = '金額を正しく入力してください。';
// What an input method gives for 1500 yen, and what the business writes.
export const kYenTexts = ['１，５００', '￥１，５００', '1,500円'];
