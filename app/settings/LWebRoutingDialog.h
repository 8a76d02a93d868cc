#pragma once
// The routing options ("ルーティングの詳細オプション"): the local port and address mode,
// the public port, address mode and address, and a connection test. OK stores each
// setting as it passes its check; a refused reserved port keeps the dialog open with
// that port not stored. Main thread.
#include "framework/gui/LDialog.h"

enum : int {
    kRoutingLocalPortId = 102,
    kRoutingLocalModeId = 105,
    kRoutingLocalAddressId = 109,
    kRoutingPublicPortId = 111,
    kRoutingPublicModeId = 114,
    kRoutingPublicAddressId = 116,
    kRoutingTestResultId = 119,
    kRoutingTestButtonId = 120,
};

void WebRoutingDialogLayout(LWindow* window, int x, int y, int withButtons);

class LWebRoutingDialog : public LDialog {
public:
    ~LWebRoutingDialog() override;
    bool Run(LViewHandle ownerView);

    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    static LWebRoutingDialog* Current();

private:
    void ShowLocalAddress();
    void ShowPublicAddress();
    // A port of 21 is confirmed first; false when the answer was not "続行".
    bool ConfirmPort(int port);
    int ReadPort(int id);

    int m_localMode = 0;
    int m_publicMode = 0;
    int m_localPort = 0;
    int m_publicPort = 0;
};
