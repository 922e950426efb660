#!/usr/bin/env python3
"""Stands in for TESMIR to show that the end-to-end harness fails a case on what a
sanitizer build of the relay reports. It runs once, logs and greets as the relay does and
ends on SIGTERM with its log line; then it writes a sanitizer's report to its error output
(ORBA_REPORT=report) or ends with LeakSanitizer's exit status (ORBA_REPORT=status)."""

import datetime
import fcntl
import os
import signal
import socket
import sys

folder = os.path.dirname(os.path.abspath(sys.argv[0]))
lock = open(os.path.join(os.environ["XDG_RUNTIME_DIR"], "reporting-relay.lock"), "w")
try:
    fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
except OSError:
    sys.exit(0)  # a second instance ends silently


def log(text):
    stamp = datetime.datetime.now().strftime("%d.%m.%Y %H:%M:%S")
    with open(os.path.join(folder, "TESMIR.LOG"), "ab") as f:
        f.write(("[%s]SYSTEM>%s\r\n" % (stamp, text)).encode())


def end(signum, frame):
    log(" TESMIR closed!")
    if os.environ.get("ORBA_REPORT") == "status":
        sys.exit(23)
    sys.stderr.write("==1==ERROR: LeakSanitizer: detected memory leaks\n")
    sys.exit(0)


signal.signal(signal.SIGTERM, end)
server = socket.create_server(("127.0.0.1", 25))
log(" TESMIR start")
while True:
    client, _ = server.accept()
    with client:
        client.sendall(b"220 Welcome to TESMIR 0.04.c\r\n")
        if client.recv(200):
            client.sendall(b"221 2.0.0 Bye\r\n")
