// The safety table over the invoice list's questions (see invoicesafety.mjs).
import { runInvoiceSafety } from './invoicesafety.mjs';

runInvoiceSafety('questions', { canaries: true });
