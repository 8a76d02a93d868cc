#pragma once
// The application's URL table: the request paths of the web access and the functions
// that answer them, registered by the web server each time it starts. Paths are exact
// and case-sensitive. Connection thread for the handlers; registration while no
// listener runs.
struct LWebRequest;

void WebHandleMain(LWebRequest& request);
void WebHandleLogon(LWebRequest& request);
void WebHandleLogoff(LWebRequest& request);
void WebHandleShipLabelInstructions(LWebRequest& request);
void WebHandleUserList(LWebRequest& request);
void WebHandleUserProp(LWebRequest& request);
void WebHandleCustomerList(LWebRequest& request);
void WebHandleItemList(LWebRequest& request);
void WebHandleItemProp(LWebRequest& request);
void WebHandleCustomerProp(LWebRequest& request);
void WebHandleCustomerDelete(LWebRequest& request);
void WebHandleChooseProfile(LWebRequest& request);

// Registers the table (the server's registerUrlTable hook); the application's "logon"
// and "logoff" take the place of the framework's.
void WebRegisterUrlTable();
// Writes the pictures and scripts of these pages into the web folder.
bool WebInstallPageAssets(const char* folder);
