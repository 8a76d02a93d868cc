#!/usr/bin/python3
# Reads one stored message with Python's email package and prints what a mail reader
# would show, one item per line: the subject, then "plain:"/"html:" bodies (escaped),
# then "attachment:<file name>:<content type>:<sha256>" for each attachment. With a folder as second
# argument each attachment is also written there as <n>.bin (n counting from 1).
import email
import email.policy
import hashlib
import sys


def main():
    with open(sys.argv[1], "rb") as f:
        message = email.message_from_bytes(f.read(), policy=email.policy.default)
    print("subject:" + str(message["subject"]))
    saved = 0
    for part in message.walk():
        if part.is_multipart():
            continue
        if part.get_filename():
            digest = hashlib.sha256(part.get_payload(decode=True)).hexdigest()
            print("attachment:" + part.get_filename() + ":" + part.get_content_type() + ":" + digest)
            if len(sys.argv) > 2:
                saved += 1
                with open("%s/%d.bin" % (sys.argv[2], saved), "wb") as out:
                    out.write(part.get_payload(decode=True))
        elif part.get_content_type() in ("text/plain", "text/html"):
            kind = "plain" if part.get_content_type() == "text/plain" else "html"
            print(kind + ":" + part.get_content().replace("\r\n", "\n").replace("\n", "\\n"))
    for defect in message.defects:
        print("defect:" + type(defect).__name__)


if __name__ == "__main__":
    main()
