// The safety table over the invoice list's deletions (see invoicesafety.mjs).
import { runInvoiceSafety } from './invoicesafety.mjs';

runInvoiceSafety('deletions');
