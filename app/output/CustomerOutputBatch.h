#pragma once
// The customer list's outputs of several customers at once, without windows: envelopes
// and shipping labels written into a folder under their overwrite rules, and the
// mail-merge table of the chosen customers. The questions are the caller's (a window
// asks the user, tests answer). One thread.
#include <functional>
#include <string>
#include <vector>

#include "app/render/ReportTable.h"

class LProfile;

// Envelopes: each existing file is asked about ("上書きする" true) unless an earlier
// answer was to be remembered, which then holds for every later existing file.
class LEnvelopeSaveBatch {
public:
    // fileName is the file's own name; remember (false on entry) set: keep the answer.
    using Ask = std::function<bool(const char* fileName, bool* remember)>;
    explicit LEnvelopeSaveBatch(Ask ask) : m_ask(std::move(ask)) {}
    // Whether the file at path is to be written.
    bool ShouldWrite(const char* path);

private:
    Ask m_ask;
    int m_remembered = -1;  // -1 ask; 0 keep; 1 overwrite
};

// Shipping labels: one question at the first existing file; overwriting then replaces
// that file and every later one, any other answer keeps that one and all later ones.
class LLabelSaveBatch {
public:
    using Ask = std::function<bool()>;
    explicit LLabelSaveBatch(Ask ask) : m_ask(std::move(ask)) {}
    bool ShouldWrite(const char* path);

private:
    Ask m_ask;
    int m_answer = -1;
};

// "<folder>/封筒印刷 <customer>.pdf", the name cleaned for a file (4096 bytes).
void CustomerEnvelopePdfPath(const char* folder, const char* customer, char* path4096);
// Each customer's envelope into folder under the batch's rule; the number written, and
// in failed the names whose file could not be written.
int SaveCustomerEnvelopesToFolder(LProfile* business, const std::vector<std::string>& customers, const char* folder,
                                  LEnvelopeSaveBatch& batch, std::vector<std::string>* failed);

// One customer's shipping label with the instructions as the PDF at path (written
// beside it and renamed over it); false when it could not be written.
bool SaveCustomerShippingLabelToFolder(LProfile* business, const char* customer, const char* instructions,
                                       const char* path);
// Each named customer's label as "<company>出荷ラベル <customer>.pdf" in folder under the
// batch's rule; customers with an empty name are left out. The number written.
int SaveCustomerShippingLabelsToFolder(LProfile* business, const std::vector<std::string>& customers,
                                       const char* instructions, const char* folder, LLabelSaveBatch& batch,
                                       std::vector<std::string>* failed);

// The mail-merge table of the customers, in the order given: name, contact, first name
// (the contact when empty), address, shipping address, phones, fax, e-mail, notes,
// sales person and additional information. Missing customers are left out.
void CustomerMailMergeTable(LProfile* business, const std::vector<std::string>& customers, ReportTable& table);
