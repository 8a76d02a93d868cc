// What the document editors' browser tests share: choosing a customer (waiting for its
// details to fill the header), typing a field and leaving it as a user does, and pressing
// a submit button the page's own checks may keep disabled, so that the server's answer
// is what is tested.

// Types an existing customer's name and waits until its details have filled the header
// (they would otherwise land on fields the test fills next).
export async function chooseCustomer(page, name) {
  await markReply(page, 'UpdateCustInfo');
  await page.locator('[id="109"]').fill(name);
  await page.locator('[id="109"]').blur();
  await waitForReply(page, 'UpdateCustInfo');
}

// A page's AJAX reply handler is called by name: a wrapper marks its next return, for
// waitForReply to wait on.
export async function markReply(page, handler) {
  await page.evaluate((name) => {
    const update = window[name];
    window[`__${name}Returned`] = false;
    window[name] = function (...args) {
      const result = update.apply(this, args);
      window[`__${name}Returned`] = true;
      return result;
    };
  }, handler);
}

export async function waitForReply(page, handler) {
  await page.waitForFunction((name) => window[`__${name}Returned`] === true, handler, { timeout: 60000 });
}

// Presses a record button even where the page's own checks keep it disabled. The field
// being left checks itself first (and may disable the buttons).
export async function press(page, caption) {
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  await page.evaluate((c) => {
    for (const b of document.getElementsByName('submit')) if (b.value.trim() === c) b.disabled = false;
  }, caption);
  await page.locator(`input[name="submit"][value="${caption}"]`).first().click();
}

// A new invoice for customer with one row of a catalogue item, as a user adds it: the
// code typed and left, the row filled with the item's price as the business writes it
// (shownPrice). The working draft's id.
export async function newInvoiceOfOneItem(kit, page, customer, code, shownPrice) {
  await page.goto(`${kit.base}/invoiceprop`);
  await chooseCustomer(page, customer);
  await page.locator('button', { hasText: '品目を追加' }).click();
  await page.locator('[id="401"]').fill(code);
  await page.locator('[id="401"]').press('Tab');
  await page.waitForFunction((price) => document.getElementById('403').value === price, shownPrice);
  return page.locator('input[name="id"]').inputValue();
}

// Types text into the field, presses Tab as a user does; the alert the page raised
// (accepted), or null.
export async function typeAndTab(page, id, text) {
  let message = null;
  const onDialog = (dialog) => { message = dialog.message(); dialog.accept(); };
  page.on('dialog', onDialog);
  const field = page.locator(`[id="${id}"]`);
  await field.fill('');
  await field.pressSequentially(text);
  await field.press('Tab');
  // The blur handler runs before the focus has moved on.
  await page.waitForFunction((i) => document.activeElement !== document.getElementById(String(i)), id);
  page.off('dialog', onDialog);
  return message;
}
