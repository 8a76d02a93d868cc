#!/usr/bin/python3
# Debian's SMTP server (python3-aiosmtpd) as a mail sink for the mail tests: listens on
# a free loopback port, requires STARTTLS with the given leaf certificate and AUTH
# LOGIN/PLAIN after it, and stores each message as <n>.eml in the given folder with
# its envelope in <n>.env. A recipient whose address or domain starts with "refused"
# gets a 550, so tests can see a send fail; with --refuse-data-while FILE every message is
# answered 500 after its data while FILE exists (a server that refuses, then is mended).
# With --relay it is a relay that takes mail
# from anyone on the loopback: STARTTLS offered but not required, and no login at all.
# Prints the port once ready; stops when stdin closes.
import argparse
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Store:
    def __init__(self, folder, refuse_while=None):
        self.folder = folder
        self.refuse_while = refuse_while
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        local, _, domain = address.lower().rpartition("@")
        if local.startswith("refused") or domain.startswith("refused"):
            return "550 mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.refuse_while and os.path.exists(self.refuse_while):
            return "500 message refused"
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".env", "w") as f:
            f.write(envelope.mail_from + "\n" + "\n".join(envelope.rcpt_tos) + "\n")
        return "250 stored"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--relay", action="store_true")
    parser.add_argument("--refuse-data-while")
    args = parser.parse_args()

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == args.user.encode() \
            and auth_data.password == args.password.encode()
        return AuthResult(success=ok)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    if args.relay:
        controller = Controller(Store(args.dir, args.refuse_data_while), hostname="127.0.0.1", port=port, tls_context=context,
                                require_starttls=False, auth_required=False)
    else:
        controller = Controller(Store(args.dir, args.refuse_data_while), hostname="127.0.0.1", port=port, tls_context=context,
                                require_starttls=True, authenticator=authenticate, auth_required=True,
                                auth_require_tls=True)
    controller.start()
    print(port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
