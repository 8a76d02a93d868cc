#include "OutputFixture.h"

// The test CA of the mail fixture, made once per suite.
testfakes::TestPki* MailTest::s_pki = nullptr;
