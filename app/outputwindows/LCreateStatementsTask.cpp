#include "app/outputwindows/LCreateStatementsTask.h"

namespace {
LCreateStatementsTask* g_current = nullptr;
}

// The work reads m_args only once the task runs, after every member is made.
LCreateStatementsTask::LCreateStatementsTask(LProfile* business, LWindow* owner, bool byEmail, bool print)
    : LSendWorkTask("明細書を作成", [this](LTaskMonitor* monitor) { return RunCreateStatements(monitor, &m_args); }),
      m_owner(owner) {
    m_args.business = business;
    m_args.owner = &m_owner;
    m_args.email = byEmail;
    m_args.print = print;
    g_current = this;
}

LCreateStatementsTask::~LCreateStatementsTask() {
    if (g_current == this) g_current = nullptr;
}

LCreateStatementsTask* LCreateStatementsTask::Current() { return g_current; }
