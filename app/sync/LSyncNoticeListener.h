#pragma once
// The local socket on which saving processes of this user name the files they changed:
// one 260-byte message per connection, its path queued on the background list.
#include "framework/web/LPipeListener.h"

class LSyncEngine;

constexpr char kSyncNoticePipeName[] = "SolquenOrvanta";
constexpr int kSyncNoticeMessageSize = 260;

class LSyncNoticeListener : public LPipeListener {
public:
    explicit LSyncNoticeListener(LSyncEngine& owner) : engine(owner) {}
    ~LSyncNoticeListener() override { Stop(); }

protected:
    // Reads one message, giving up after the engine's connection limit or at a stop,
    // so a silent client never holds the listener (nor SyncEngineStop) for long.
    void OnConnection(int fd) override;

private:
    LSyncEngine& engine;
};
