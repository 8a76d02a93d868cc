// The safety table over the invoice list's changes (see invoicesafety.mjs).
import { runInvoiceSafety } from './invoicesafety.mjs';

runInvoiceSafety('changes');
