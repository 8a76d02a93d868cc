#pragma once
// The due statements sent and printed under the modal progress window "明細書を作成".
// result is 2 until the work ran, then the work's value (0 done, 1 stopped). Main
// thread.
#include "app/output/AutomatedEmail.h"
#include "app/outputwindows/LSendWorkTask.h"

class LProfile;
class LWindow;

class LCreateStatementsTask : public LSendWorkTask {
public:
    LCreateStatementsTask(LProfile* business, LWindow* owner, bool byEmail, bool print);
    ~LCreateStatementsTask() override;
    // The task being run (null when none), for tests that watch it.
    static LCreateStatementsTask* Current();

private:
    LWindow* m_owner;
    CreateStatementsArgs m_args;
};
