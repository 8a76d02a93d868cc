// The home both order safety runs start from: canaries in an order's texts, orders of
// an item whose stock they move, and a recurring order.
import { standardHome, kAdmin, kDefaultCompany } from './kit.mjs';
import { kCanaryImage, kCanaryScript } from './safety.mjs';

const pen = (qty) => ['ItemCount=1', 'Item1Code=PEN', 'Item1Description=ペン', `Item1Qty=${qty}`,
                      'Item1UnitValue=100', 'Item1UnitValueDigits=0'];

export const orderSafetySetup = [
  ...standardHome(),
  ['account', kAdmin, 'secret1', '1', '1', '', kDefaultCompany],
  ['record', '', 'Customers', 'big', 'Balance=0'],
  ['record', '', 'Customers', 'small', 'Balance=0'],
  ['record', '', 'Items', 'PEN', 'Description=ペン', 'Value=100', 'ManageInventory=1', 'Quantity=40'],
  ['record', '', 'Orders', 'O1', 'Customer=big', 'Date=2024-01-10', 'IsDraft=0', 'Notes=始め', ...pen(1)],
  ['record', '', 'Orders', 'O2', `Customer=${kCanaryScript}`, 'Date=2024-01-11', `SalesPerson=${kCanaryImage}`,
   `Notes=${kCanaryImage}`, `Address=${kCanaryScript}`, `ShipBy=${kCanaryImage}`, `CustomerPO=${kCanaryScript}`,
   'ItemCount=1', 'Item1Code=PEN', `Item1Description=${kCanaryImage}`, 'IsDraft=0'],
  ['record', '', 'Orders', 'O3', 'Customer=small', 'Date=2024-01-12', 'IsDraft=0', ...pen(2)],
  ['record', '', 'OrdersRecurring', 'RCR1', 'Customer=big', 'RecurStart=2030-01-01', 'RecurInterval=2', ...pen(1)],
];
