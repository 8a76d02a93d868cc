#pragma once
// The printable statement of account: the print runner and the preview draw it through
// this.
#include "framework/platform/LPageSource.h"

struct StatementRef;

class LStatementPageSource : public LPageSource {
public:
    // statement is the caller's and outlives every RenderPages call.
    explicit LStatementPageSource(const StatementRef* statement) : statement(statement) {}
    void RenderPages(LPrinterPageCanvas* canvas) override;

    const StatementRef* statement;
};
