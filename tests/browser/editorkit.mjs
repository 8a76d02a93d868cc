// What the document editors' browser tests share: choosing a customer (waiting for its
// details to fill the header) and pressing a submit button the page's own checks may
// keep disabled, so that the server's answer is what is tested.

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
