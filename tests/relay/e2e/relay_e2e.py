"""End-to-end cases of the TESMIR relay.

Runs inside a fresh network and mount namespace (see scripts/relay-e2e-netns.sh): only
loopback exists, /etc/resolv.conf is replaced by the case's own and /etc/hosts by one
that names this machine (so nothing looks its own name up through a test resolver that
may stay silent), dnsmasq answers MX
records on 127.0.0.1:53, aiosmtpd plays the mail exchangers (127.0.0.2 and up) and the
fallback server (STARTTLS + AUTH LOGIN, 127.0.0.5). The relay runs from a private program
folder so its log, stored message and settings stay inside the test.

Usage: relay_e2e.py <path to TESMIR> <case>
"""

import asyncio
import email
import logging
import os
import re
import select
import shutil
import signal
import smtplib
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time
from email.message import EmailMessage

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

FALLBACK_USER = "relay@maker.test"
FALLBACK_PASSWORD = "fallback-secret"
SENDER = "fitter@practice.test"
LOG_SENT = " Mail successfully sent and available for pickup by "
RELAY = ("127.0.0.1", 25)  # where TESMIR listens
DNS_SERVER = "127.0.0.1"  # dnsmasq


# aiosmtpd warns about its own deprecated login_data and logs the refused TLS handshake of
# the untrusted-certificate case; neither says anything about the relay.
logging.getLogger("mail.log").setLevel(logging.CRITICAL)


# What AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer write when they find
# something (a sanitizer build's TESMIR).
SANITIZER_REPORT = re.compile(r"(ERROR|WARNING): \w*Sanitizer\b.*|\S+: runtime error: .*")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


def until_served(attempt):
    """Runs attempt() until the relay takes the client rather than turning it away (attempt
    returns None then): the relay may not have seen the previous client go yet. The deadline
    only ends a case that would hang."""
    deadline = time.monotonic() + 60
    while (result := attempt()) is None:
        if time.monotonic() > deadline:
            raise Failure("the relay never took the client")
        time.sleep(0.05)
    return result


def connect_served(timeout=30):
    """A raw connection the relay serves: (socket, its greeting line)."""
    def attempt():
        s = socket.create_connection(RELAY, timeout=timeout)
        greeting = b""
        while not greeting.endswith(b"\r\n") and (got := s.recv(1)):
            greeting += got
        if greeting.startswith(b"421 Too many connections"):
            s.close()
            return None
        return s, greeting

    return until_served(attempt)


class Recorder:
    """An exchanger's handler: keeps what it received; may refuse or dawdle."""

    def __init__(self, refuse=False, delay=0.0):
        self.refuse = refuse
        self.delay = delay
        self.messages = []
        self.data_started = threading.Event()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse:
            return "550 5.7.1 Relaying denied"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.data_started.set()
        if self.delay:
            await asyncio.sleep(self.delay)
        self.messages.append({
            "from": envelope.mail_from,
            "to": list(envelope.rcpt_tos),
            "content": envelope.original_content or envelope.content,
            "tls": session.ssl is not None,
            "login": session.auth_data,
        })
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (mechanism == "LOGIN" and isinstance(auth_data, LoginPassword)
          and auth_data.login == FALLBACK_USER.encode() and auth_data.password == FALLBACK_PASSWORD.encode())
    return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)


class SilentDns:
    """A DNS server that reads every query and never answers."""

    def __init__(self, address):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((address, 53))
        self.sock.settimeout(0.2)
        self.running = True
        self.thread = threading.Thread(target=self.swallow, daemon=True)
        self.thread.start()

    def swallow(self):
        while self.running:
            try:
                self.sock.recvfrom(4096)
            except OSError:
                pass

    def stop(self):
        self.running = False
        self.thread.join(2)
        self.sock.close()


class World:
    """The namespace's network, servers and relay for one case."""

    def __init__(self, tesmir):
        self.tesmir = tesmir
        self.root = tempfile.mkdtemp(prefix="relay-e2e-")
        self.app = os.path.join(self.root, "app")
        os.mkdir(self.app)
        self.runtime = os.path.join(self.root, "run")
        os.mkdir(self.runtime, 0o700)
        self.controllers = []
        self.processes = []
        self.relays = []
        self.silent = None
        self.exchangers = {}

        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        hosts = os.path.join(self.root, "hosts")
        with open(hosts, "w") as f:
            f.write("127.0.0.1 localhost %s\n::1 localhost\n" % socket.gethostname())
        subprocess.run(["mount", "--bind", hosts, "/etc/hosts"], check=True)
        # The real program file, seen from a private program folder.
        target = os.path.join(self.app, "TESMIR")
        open(target, "w").close()
        subprocess.run(["mount", "--bind", tesmir, target], check=True)

    # --- set-up -----------------------------------------------------------------------

    def resolv_conf(self, servers=(DNS_SERVER,)):
        path = os.path.join(self.root, "resolv.conf")
        with open(path, "w") as f:
            f.write("# test resolver\n")
            for s in servers:
                f.write("nameserver %s\n" % s)
        subprocess.run(["mount", "--bind", path, "/etc/resolv.conf"], check=True)

    def dns(self, extra=()):
        """dnsmasq with the test domains; extra adds records of a caller's own."""
        args = ["dnsmasq", "--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv", "--no-hosts",
                "--no-poll", "--user=root", "--pid-file=", "--listen-address=" + DNS_SERVER, "--bind-interfaces",
                "--port=53", "--local=/test/",
                "--mx-host=maker.test,mx2.maker.test,20", "--mx-host=maker.test,mx1.maker.test,10",
                "--host-record=mx1.maker.test,127.0.0.2", "--host-record=mx2.maker.test,127.0.0.3",
                "--mx-host=refuse.test,mx.refuse.test,10", "--host-record=mx.refuse.test,127.0.0.4",
                "--host-record=smtp.fallback.test,127.0.0.5", "--host-record=nomx.test,127.0.0.6", *extra]
        self.processes.append(subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until(lambda: self.resolves("mx1.maker.test"), 10, "dnsmasq")

    def resolves(self, name):
        try:
            out = subprocess.run(["getent", "hosts", name], capture_output=True, text=True, timeout=5)
            return "127.0.0.2" in out.stdout
        except subprocess.TimeoutExpired:
            return False

    def silent_dns(self, address):
        self.silent = SilentDns(address)

    def tls_context(self, name):
        import ssl
        key = os.path.join(self.root, name + ".key")
        cert = os.path.join(self.root, name + ".pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                        "-days", "1", "-subj", "/CN=" + name, "-addext", "subjectAltName=DNS:" + name],
                       check=True, capture_output=True)
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
        return context, cert

    def exchanger(self, name, address, refuse=False, delay=0.0, **options):
        handler = Recorder(refuse, delay)
        controller = Controller(handler, hostname=address, port=25, ready_timeout=10, **options)
        controller.start()
        self.controllers.append(controller)
        self.exchangers[name] = handler
        return handler

    def standard_servers(self):
        context, _ = self.tls_context("mx1.maker.test")
        self.exchanger("mx1", "127.0.0.2", tls_context=context)  # STARTTLS offered, self-signed
        self.exchanger("mx2", "127.0.0.3")
        self.exchanger("refuse", "127.0.0.4", refuse=True)
        context, cert = self.tls_context("smtp.fallback.test")
        shutil.copy(cert, os.path.join(self.app, "fallback-ca.pem"))
        self.exchanger("fallback", "127.0.0.5", tls_context=context, require_starttls=True, auth_required=True,
                       auth_require_tls=True, authenticator=authenticator)
        ini = os.path.join(self.app, "TESMIR.ini")
        with open(ini, "w") as f:
            f.write("[Fallback]\nHost=smtp.fallback.test\nPort=25\nUser=%s\nPassword=%s\n"
                    "Security=starttls\nCaFile=fallback-ca.pem\n" % (FALLBACK_USER, FALLBACK_PASSWORD))
        os.chmod(ini, 0o600)

    def everything(self, dns_servers=(DNS_SERVER,)):
        """The usual world: the test resolver, dnsmasq, all exchangers, the fallback, TESMIR."""
        self.resolv_conf(dns_servers)
        self.dns()
        self.standard_servers()
        self.start_relay()

    # --- the relay --------------------------------------------------------------------

    def start_relay(self, wait=True, **environment):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=self.runtime, **environment)
        with open(os.path.join(self.root, "tesmir.err"), "ab") as err:
            process = subprocess.Popen([os.path.join(self.app, "TESMIR")], env=env, cwd=self.root,
                                       stdout=subprocess.DEVNULL, stderr=err)
        self.processes.append(process)
        self.relays.append(process)
        if wait:
            wait_until(lambda: self.log_has(" TESMIR start") and self.relay_answers(), 15, "TESMIR to listen")
        return process

    def relay_answers(self):
        """The relay greets a client and lets it go. The client ends its sending side after
        QUIT and reads to the relay's end: by then the relay has seen it go, and the next
        client finds the connection free."""
        try:
            with socket.create_connection(RELAY, timeout=2) as s:
                greeting = s.recv(200)
                s.sendall(b"QUIT\r\n")
                s.shutdown(socket.SHUT_WR)
                while s.recv(200):
                    pass
            return greeting.startswith(b"220 Welcome to TESMIR 0.04.c")
        except OSError:
            return False

    def log(self):
        try:
            with open(os.path.join(self.app, "TESMIR.LOG"), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except FileNotFoundError:
            return ""

    def log_has(self, text):
        return text in self.log()

    def stored(self):
        with open(os.path.join(self.app, "TESMIR.eml"), "rb") as f:
            return f.read()

    # --- the client -------------------------------------------------------------------

    def order_mail(self, to):
        message = EmailMessage()
        message["From"] = SENDER
        message["To"] = to
        message["Subject"] = "ORBA-ZAZODA BESTELLUNG"
        message["Disposition-Notification-To"] = SENDER
        message.set_content("")
        message.add_attachment(b'<?xml version="1.0"?>\r\n<!-- Bestelldatei  -->\r\n<ORDER/>\r\n',
                               maintype="application", subtype="octet-stream", filename="2026-12-11-10-00-00.XML")
        text = message.as_bytes(policy=email.policy.SMTP)
        # A line with a leading dot shows the transfer's dot-stuffing being undone.
        return text + b".leading dot\r\n"

    def send(self, to, timeout=60):
        """swaks as the workbench: returns (final reply line, seconds, whole transcript)."""
        path = os.path.join(self.root, "mail.eml")
        with open(path, "wb") as f:
            f.write(self.order_mail(to))

        def attempt():
            started = time.monotonic()
            out = subprocess.run(["swaks", "--server", RELAY[0], "--port", str(RELAY[1]), "--ehlo", "workbench.test",
                                  "--from", SENDER, "--to", to, "--data", "@" + path, "--timeout", str(timeout)],
                                 capture_output=True, text=True, timeout=timeout + 30)
            transcript = out.stdout + out.stderr
            return None if "421 Too many connections" in transcript else (transcript, time.monotonic() - started)

        transcript, took = until_served(attempt)
        replies = [line for line in transcript.splitlines() if line.startswith(("<-", "<**"))]
        # The answer to the end of data is the last reply before QUIT's.
        final = replies[-2] if len(replies) >= 2 else ""
        return final[4:].strip(), took, transcript

    def converse(self, chunks, pause=0.0):
        """A raw client: sends each chunk (pausing between them) without waiting for answers,
        then reads every reply line until the relay closes or stays silent for 30 s."""
        s, data = connect_served()
        with s:
            for i, chunk in enumerate(chunks):
                if i and pause:
                    time.sleep(pause)
                s.sendall(chunk)
            try:
                while got := s.recv(65536):
                    data += got
            except TimeoutError:
                data += b"(silence)\r\n"
        return data.decode("ascii", "replace").split("\r\n")[:-1]

    def half_closed(self, data):
        """A raw client that sends its whole conversation at once, shuts its sending side
        (as printf ... | nc -N does) and reads every reply line until the relay closes or
        stays silent for 60 s."""
        s, replies = connect_served(timeout=60)
        with s:
            s.sendall(data)
            s.shutdown(socket.SHUT_WR)
            try:
                while got := s.recv(65536):
                    replies += got
            except TimeoutError:
                replies += b"(silence)\r\n"
        return replies.decode("ascii", "replace").split("\r\n")[:-1]

    # --- tear-down --------------------------------------------------------------------

    def stop_relays(self):
        """Ends every relay still running with SIGTERM. A relay that ended with a status
        other than 0, or whose error output holds a sanitizer's report, fails the case."""
        for p in self.relays:
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(15)
                except subprocess.TimeoutExpired:
                    raise Failure("TESMIR did not end on SIGTERM")
        statuses = [p.returncode for p in self.relays]
        check(all(rc == 0 for rc in statuses), "TESMIR ended with status %r" % statuses)
        report = SANITIZER_REPORT.search(self.error_output())
        check(not report, "TESMIR's error output holds a sanitizer's report: %r" % (report and report.group(0)))

    def error_output(self):
        try:
            with open(os.path.join(self.root, "tesmir.err"), errors="replace") as err:
                return err.read()
        except FileNotFoundError:
            return ""

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(15)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        for c in self.controllers:
            try:
                c.stop()
            except Exception:
                pass
        if self.silent:
            self.silent.stop()
        subprocess.run(["umount", os.path.join(self.app, "TESMIR")], check=False)
        shutil.rmtree(self.root, ignore_errors=True)


OK_REPLY = "250 Ok"
NOT_SENT_REPLY = "451 4.4.0 Could not send mail to remote server - please try again later."


def nothing_delivered(world):
    return all(not h.messages for h in world.exchangers.values())


# --- the cases --------------------------------------------------------------------------

def case_delivery(w):
    w.everything()
    reply, _, transcript = w.send("orders@maker.test")
    check(reply == OK_REPLY, "answer to the order mail: %r\n%s" % (reply, transcript))
    mx1 = w.exchangers["mx1"]
    check(len(mx1.messages) == 1, "the lowest preference (mx1) got %d messages" % len(mx1.messages))
    check(not w.exchangers["mx2"].messages and not w.exchangers["fallback"].messages, "a second copy went out")
    got = mx1.messages[0]
    check(got["tls"], "STARTTLS offered by the exchanger was not used")
    check(got["login"] is None, "a login was sent to an exchanger")
    check(got["from"] == SENDER and got["to"] == ["orders@maker.test"], "envelope %r" % got)
    parsed = email.message_from_bytes(got["content"])
    check(parsed["From"] == SENDER and parsed["Sender"] == SENDER, "From/Sender: %r" % parsed.items())
    check(parsed["To"] == "orders@maker.test" and parsed["Subject"] == "ORBA-ZAZODA BESTELLUNG", "To/Subject")
    check(parsed["Disposition-Notification-To"] == SENDER, "read-receipt request lost")
    names = [part.get_filename() for part in parsed.walk() if part.get_filename()]
    check(names == ["2026-12-11-10-00-00.XML"], "attachment: %r" % names)
    check(b"<ORDER/>" in b"".join(p.get_payload(decode=True) or b"" for p in parsed.walk() if p.get_filename()),
          "attachment content")
    stored = w.stored()
    check(stored.startswith(b"From: " + SENDER.encode()), "TESMIR.eml does not begin with the client's header")
    check(b"Received:" not in stored, "TESMIR.eml holds a trace line")
    check(b"\r\n.leading dot\r\n" in stored, "dot-stuffing not undone: %r" % stored[-40:])
    mode = stat.S_IMODE(os.stat(os.path.join(w.app, "TESMIR.eml")).st_mode)
    check(mode == 0o600, "TESMIR.eml mode %o" % mode)
    check(w.log_has("SYSTEM>" + LOG_SENT + "orders@maker.test"), "success not logged:\n" + w.log())


def case_fallback(w):
    w.everything()
    reply, _, transcript = w.send("orders@refuse.test")
    check(reply == OK_REPLY, "answer: %r\n%s" % (reply, transcript))
    fallback = w.exchangers["fallback"].messages
    check(len(fallback) == 1, "the fallback got %d messages" % len(fallback))
    check(fallback[0]["tls"], "the fallback was used without TLS")
    check(fallback[0]["login"] is not None and fallback[0]["login"].login == FALLBACK_USER.encode(),
          "no login at the fallback")
    check(not w.exchangers["refuse"].messages, "the refusing exchanger stored the message")
    log = w.log()
    check("550" in log and "ERROR>" in log, "the exchanger's refusal is not logged:\n" + log)
    check(LOG_SENT + "orders@refuse.test" in log, "success not logged:\n" + log)
    check(FALLBACK_PASSWORD not in log, "the fallback password is in the log")
    # The next direct delivery logs in nowhere.
    reply, _, _ = w.send("orders@maker.test")
    check(reply == OK_REPLY and w.exchangers["mx1"].messages[0]["login"] is None, "login leaked to mx1")


def case_fallback_failures(w):
    """A wrong password and an untrusted certificate: the fallback stops, nothing is sent."""
    w.everything()
    ini = os.path.join(w.app, "TESMIR.ini")
    variants = [
        ("Password=%s" % FALLBACK_PASSWORD, "Password=wrong-secret", "Login denied"),
        ("CaFile=fallback-ca.pem", "CaFile=", "certificate"),
    ]
    for original, replacement, error in variants:
        relay = w.processes[-1]
        relay.send_signal(signal.SIGTERM)
        relay.wait(15)
        with open(ini) as f:
            text = f.read()
        with open(ini, "w") as f:
            f.write(text.replace(original, replacement))
        w.start_relay()
        reply, _, transcript = w.send("orders@refuse.test")
        check(reply == NOT_SENT_REPLY, "%s: answer %r\n%s" % (replacement, reply, transcript))
        check(w.log_has("ERROR> Fallback server: ") and error in w.log(), "%s: not logged:\n%s" % (replacement, w.log()))
        with open(ini, "w") as f:
            f.write(text)
    check(nothing_delivered(w), "something was sent")
    check(FALLBACK_PASSWORD not in w.log() and "wrong-secret" not in w.log(), "a password is in the log")


def case_no_mx(w):
    w.everything()
    reply, _, transcript = w.send("orders@nomx.test")
    check(reply == NOT_SENT_REPLY, "domain without MX: %r\n%s" % (reply, transcript))
    check(w.log_has("ERROR> There is no response from the DNS server !"), "no-records line missing:\n" + w.log())
    reply, _, transcript = w.send("orders@nxdomain.test")
    check(reply == NOT_SENT_REPLY, "domain that does not exist: %r\n%s" % (reply, transcript))
    check(w.log_has("ERROR> Error resolving domain:Domain name not found"), "NXDOMAIN line missing:\n" + w.log())
    check(nothing_delivered(w), "something was sent")


def case_silent_dns(w):
    w.silent_dns("127.0.0.9")
    w.everything(dns_servers=[DNS_SERVER, "127.0.0.9"])
    reply, took, transcript = w.send("orders@maker.test")
    check(reply == OK_REPLY, "answer: %r\n%s" % (reply, transcript))
    check(took >= 4.5, "the answer came after %.1f s, before the silent server's 5 s could pass" % took)
    check(len(w.exchangers["mx1"].messages) == 1, "mx1 did not get the message")
    check(w.log_has("ERROR> Error resolving domain:Timeout while contacting DNS server"),
          "the silent server's time-out is not logged:\n" + w.log())


def case_busy(w):
    w.resolv_conf()
    w.dns()
    w.exchanger("mx1", "127.0.0.2", delay=3.0)
    w.start_relay()
    result = {}
    sender = threading.Thread(target=lambda: result.update(answer=w.send("orders@maker.test")))
    sender.start()
    check(w.exchangers["mx1"].data_started.wait(20), "the delivery never reached mx1")
    with socket.create_connection(RELAY, timeout=5) as s:
        s.settimeout(5)
        data = b""
        while True:
            chunk = s.recv(200)
            if not chunk:
                break
            data += chunk
    check(data == b"421 Too many connections. Try again later.\r\n", "second client got %r" % data)
    sender.join(60)
    check(result.get("answer", ("",))[0] == OK_REPLY, "the first client's answer: %r" % (result,))


def case_second_instance(w):
    w.resolv_conf()
    first = w.start_relay()
    before = w.log()
    second = w.start_relay(wait=False)
    try:
        rc = second.wait(60)  # only so that a relay that stays gives a message, not a hang
    except subprocess.TimeoutExpired:
        raise Failure("the second TESMIR keeps running")
    check(rc == 0, "second instance rc=%s" % rc)
    check(w.log() == before, "the second instance wrote to the log")
    check(first.poll() is None and w.relay_answers(), "the first instance is gone")


def case_no_dns(w):
    w.everything(dns_servers=[])
    check(w.log_has("ERROR: >no DNS-Server found! Internetconnection  impossible!"), "start-up line:\n" + w.log())
    reply, _, transcript = w.send("orders@maker.test")
    check("354 " in transcript, "the message was not accepted:\n" + transcript)
    check(reply == NOT_SENT_REPLY, "answer: %r" % reply)
    check(nothing_delivered(w), "something was sent")


def case_sigterm(w):
    w.resolv_conf()
    relay = w.start_relay()
    relay.send_signal(signal.SIGTERM)
    try:
        rc = relay.wait(10)
    except subprocess.TimeoutExpired:
        raise Failure("TESMIR did not end on SIGTERM")
    check(rc == 0, "exit code %s" % rc)
    last = w.log().rstrip("\r\n").split("\r\n")[-1]
    check(last.endswith("SYSTEM> TESMIR closed!"), "last log line: %r" % last)


ENVELOPE = ("MAIL FROM:<%s>\r\nRCPT TO:<orders@maker.test>\r\nDATA\r\n" % SENDER).encode()
ENVELOPE_REPLIES = ["250 2.1.0 Ok", "250 2.1.5 Ok", "354 Start mail input; end with <CRLF>.<CRLF>"]


def probe_mail(name, body_lines):
    """A plain message and its body, the body made of numbered lines."""
    body = b"".join(b"%s line %d %s\r\n" % (name.encode(), i, b"b" * 60) for i in range(body_lines))
    head = ("From: %s\r\nTo: orders@maker.test\r\nSubject: %s\r\n\r\n" % (SENDER, name)).encode()
    return head + body, body


def check_only_answered_mail_arrived(w, replies, answered):
    """Whatever reached an exchanger is one of the mails the client was told 250 for,
    with its body byte for byte, and each of those arrived once."""
    arrived = [m["content"] for h in w.exchangers.values() for m in h.messages]
    bodies = [content.split(b"\r\n\r\n", 1)[1] for content in arrived]
    check(sorted(bodies) == sorted(answered), "the exchangers got %d messages (%r...) for %d answered with 250;"
          " replies %r" % (len(bodies), [b[:40] for b in bodies], len(answered), replies[:12]))


def case_long_line(w):
    """A data line longer than the size limit, with a dot and a hidden mail behind its cut."""
    w.everything()
    ok_mail, ok_body = probe_mail("after", 3)
    chunks = [b"EHLO workbench.test\r\n" + ENVELOPE + b"Subject: refused\r\n\r\n" + b"x" * (50 * 1024 * 1024 + 4096),
              b".\r\n" + ENVELOPE + b"Subject: hidden\r\n\r\nhidden\r\n.\r\n",
              ENVELOPE + ok_mail + b".\r\nQUIT\r\n"]
    replies = w.converse(chunks, pause=2.0)
    answers = [r for r in replies if not r.startswith("250-") and not r.startswith("220 ")]
    expected = (["250 ENHANCEDSTATUSCODES"] + ENVELOPE_REPLIES
                + ["552 5.3.4 Message size exceeds fixed maximum message size"]
                + ENVELOPE_REPLIES + [OK_REPLY, "221 2.0.0 Bye"])
    check(answers == expected, "replies %r" % answers)
    check_only_answered_mail_arrived(w, replies, [ok_body])


def case_sent_on(w):
    """A client that sends its next mail while the first is being delivered."""
    w.resolv_conf()
    w.dns()
    w.exchanger("mx1", "127.0.0.2", delay=4.0)
    w.start_relay()
    first, first_body = probe_mail("first", 3)
    second, second_body = probe_mail("second", 16000)  # about 1 MiB
    # Most of the second mail arrives during the first one's delivery, its end after it.
    replies = w.converse([b"EHLO workbench.test\r\n" + ENVELOPE + first + b".\r\n",
                          ENVELOPE + second[:-1000], second[-1000:] + b".\r\nQUIT\r\n"], pause=2.5)
    answers = [r for r in replies if not r.startswith("250-") and not r.startswith("220 ")]
    answered = [first_body] if answers[4:5] == [OK_REPLY] else []
    if answers[8:9] == [OK_REPLY]:
        answered.append(second_body)
    check(answered, "no mail was answered with 250: %r" % answers)
    check_only_answered_mail_arrived(w, replies, answered)
    check(answers == ["250 ENHANCEDSTATUSCODES"] + ENVELOPE_REPLIES + [OK_REPLY] + ENVELOPE_REPLIES
          + [OK_REPLY, "221 2.0.0 Bye"], "replies %r" % answers)


def case_half_closed(w):
    """Clients that send their whole conversation in one write and then shut their sending
    side still get every reply in order, a message's after its delivery, and each delivered
    message arrives once; the relay closes once the replies are out. A line or a message
    the input ends in the middle of is not taken."""
    w.everything()
    greeting = ["220 Welcome to TESMIR 0.04.c"]
    ehlo = b"EHLO workbench.test\r\n"
    mails = [probe_mail("mail%d" % i, 3) for i in range(10)]
    cut, _ = probe_mail("cut", 3)
    rows = [("a whole session", ehlo + ENVELOPE + mails[0][0] + b".\r\nQUIT\r\n",
             greeting + ["250 ENHANCEDSTATUSCODES"] + ENVELOPE_REPLIES + [OK_REPLY, "221 2.0.0 Bye"], [mails[0][1]]),
            ("ten mails", ehlo + b"".join(ENVELOPE + mail + b".\r\n" for mail, _ in mails) + b"QUIT\r\n",
             greeting + ["250 ENHANCEDSTATUSCODES"] + (ENVELOPE_REPLIES + [OK_REPLY]) * 10 + ["221 2.0.0 Bye"],
             [body for _, body in mails]),
            ("the end in the middle of a message", ehlo + ENVELOPE + cut[:-20],
             greeting + ["250 ENHANCEDSTATUSCODES"] + ENVELOPE_REPLIES, []),
            ("the end in the middle of a command line", b"NOOP\r\nQUI", greeting + ["250 2.0.0 Ok"], [])]
    for n in (1, 100, 10000):
        rows.append(("%d NOOP and QUIT" % n, b"NOOP\r\n" * n + b"QUIT\r\n",
                     greeting + ["250 2.0.0 Ok"] * n + ["221 2.0.0 Bye"], []))
    failures = []
    for name, data, expected, bodies in rows:
        before = sum(len(h.messages) for h in w.exchangers.values())
        replies = [r for r in w.half_closed(data) if not r.startswith("250-")]
        arrived = [m["content"].split(b"\r\n\r\n", 1)[1] for h in w.exchangers.values() for m in h.messages]
        if replies != expected:
            failures.append("%s: %d replies, expected %d; first differing at %d: %r"
                            % (name, len(replies), len(expected),
                               next((i for i, (a, b) in enumerate(zip(replies, expected)) if a != b),
                                    min(len(replies), len(expected))), replies[-3:]))
        if arrived[before:] != bodies:
            failures.append("%s: the exchangers got %d messages for %d sent" % (name, len(arrived) - before,
                                                                                 len(bodies)))
    check(not failures, "\n".join(failures))


def case_slow_client(w):
    """A client that trickles one byte at a time, never finishing a line, holds the only
    connection no longer than the session's maximum ([Server] MaxSessionSeconds, short
    here); meanwhile others are turned away, afterwards the next mail goes through."""
    w.resolv_conf()
    w.dns()
    w.exchanger("mx1", "127.0.0.2")
    ini = os.path.join(w.app, "TESMIR.ini")
    with open(ini, "w") as f:
        f.write("[Server]\nMaxSessionSeconds=4\n")
    os.chmod(ini, 0o600)
    w.start_relay()
    check(w.log_has("SYSTEM> A client's session ends after 4 s at most"), "maximum not logged:\n" + w.log())
    with socket.create_connection(RELAY, timeout=5) as slow:
        check(slow.recv(200).startswith(b"220 "), "no greeting")
        with socket.create_connection(RELAY, timeout=5) as other:
            check(other.recv(200) == b"421 Too many connections. Try again later.\r\n", "the slot was free")
        slow.settimeout(0.5)
        data = b""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            try:
                slow.sendall(b"E")
                got = slow.recv(200)
            except TimeoutError:
                continue
            except OSError:
                break
            if not got:
                break
            data += got
    check(data == b"421 4.4.2 Maximum session time reached, closing connection\r\n",
          "the trickling client got %r" % data)
    reply, _, transcript = w.send("orders@maker.test")
    check(reply == OK_REPLY, "the next client: %r\n%s" % (reply, transcript))
    check(len(w.exchangers["mx1"].messages) == 1, "mx1 did not get the next mail")


def smtp_send(recipients, data):
    """Python's smtplib as a client: (reply code, text) of the answer to the data."""
    def attempt():
        try:
            client = smtplib.SMTP(*RELAY, timeout=60)
        except smtplib.SMTPConnectError:
            return None  # turned away: the previous client is still being seen off
        with client:
            client.ehlo("workbench.test")
            try:
                client.sendmail(SENDER, recipients, data)
                return 250, ""
            except smtplib.SMTPDataError as error:
                return error.smtp_code, error.smtp_error.decode("ascii", "replace")

    return until_served(attempt)


def case_header_and_blind_copies(w):
    """Text right after the header is the body; data without a header goes with the
    envelope's sender; empty data is refused for good; a blind copy is delivered to but
    never shown."""
    w.everything()
    mx1 = w.exchangers["mx1"]
    code, text = smtp_send(["orders@maker.test", "hidden@maker.test"],
                           b"From: %s\r\nTo: orders@maker.test\r\nSubject: order\r\nplease send 2 lenses.\r\n"
                           % SENDER.encode())
    check(code == 250, "text after the header: %d %s" % (code, text))
    got = mx1.messages[-1]
    check(sorted(got["to"]) == ["hidden@maker.test", "orders@maker.test"], "envelope %r" % got["to"])
    parsed = email.message_from_bytes(got["content"])
    check(parsed["To"] == "orders@maker.test" and b"hidden" not in got["content"],
          "the blind copy shows: %r" % got["content"])
    check(parsed.get_payload() == "please send 2 lenses.\r\n", "body %r" % got["content"])

    code, text = smtp_send(["orders@maker.test"], b"please send 2 lenses.\r\n")
    check(code == 250, "no header: %d %s" % (code, text))
    parsed = email.message_from_bytes(mx1.messages[-1]["content"])
    check(parsed["From"] == SENDER and parsed.get_payload() == "please send 2 lenses.\r\n",
          "no header: %r" % mx1.messages[-1]["content"])

    code, text = smtp_send(["orders@maker.test"], b"")
    check(code == 554, "empty data: %d %s" % (code, text))
    check(len(mx1.messages) == 2, "mx1 got %d messages" % len(mx1.messages))


def case_settings(w):
    """Every value of TESMIR.ini that is not understood is named in the log, an unknown key
    and a line that is neither Key=Value nor [Group] too, and groups and keys are read in
    any letter case."""
    w.resolv_conf()
    ini = os.path.join(w.app, "TESMIR.ini")
    with open(ini, "w") as f:
        f.write("[server]\nmaxsessionseconds=7\n[Fallback]\nPort=99999\nSecurity=maybe\nColour=blue\n"
                "Host smtp.fallback.test\n")
    os.chmod(ini, 0o600)
    w.start_relay()
    log = w.log()
    for line in ["SYSTEM> A client's session ends after 7 s at most",
                 "ERROR> TESMIR.ini: the value of [Fallback] Port is not understood; the default applies",
                 "ERROR> TESMIR.ini: the value of [Fallback] Security is not understood; the default applies",
                 "ERROR> TESMIR.ini: [Fallback] Colour is not understood and is ignored",
                 "ERROR> TESMIR.ini: line 7 is not understood: it is neither Key=Value nor [Group]"]:
        check(line in log, "not in the log: %r\n%s" % (line, log))


def memory_kb(pid, field):
    """A figure of /proc/<pid>/status in kB: VmRSS now, VmHWM its peak."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise Failure("no %s for process %d" % (field, pid))


def case_never_reads(w):
    """A client that sends 20 MB of empty lines and never reads a reply: the relay takes
    no more while its replies wait unsent, so its memory stays flat, and the session's
    maximum frees the only connection although those replies can never go out."""
    maximum = 5
    w.resolv_conf()
    ini = os.path.join(w.app, "TESMIR.ini")
    with open(ini, "w") as f:
        f.write("[Server]\nMaxSessionSeconds=%d\n" % maximum)
    os.chmod(ini, 0o600)
    # A sanitizer build holds freed memory back for a while: without that, what the relay
    # keeps is what it uses.
    asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "quarantine_size_mb=0"]))
    relay = w.start_relay(ASAN_OPTIONS=asan)
    before = memory_kb(relay.pid, "VmRSS")
    total = 20 * 1024 * 1024
    piece = b"\r\n" * 32768
    sent = 0
    stuck = socket.create_connection(RELAY, timeout=5)
    connected = time.monotonic()
    stuck.setblocking(False)
    # Sends until all is sent, the relay ends the connection or takes nothing for 3 s.
    last = time.monotonic()
    while sent < total and time.monotonic() - last < 3:
        if not select.select([], [stuck], [], 0.2)[1]:
            continue
        try:
            sent += stuck.send(piece)
        except BlockingIOError:
            continue
        except OSError:
            break
        last = time.monotonic()
    after = memory_kb(relay.pid, "VmRSS")
    peak = memory_kb(relay.pid, "VmHWM")
    print("never_reads: %d of %d bytes sent; TESMIR VmRSS %d kB before, %d kB after (VmHWM %d kB)"
          % (sent, total, before, after, peak))
    check(after - before <= 20 * 1024, "TESMIR grew from %d to %d kB" % (before, after))
    # Generous: the maximum, a moment for the last reply and time for a loaded machine.
    try:
        wait_until(w.relay_answers, connected + maximum + 10 - time.monotonic(),
                   "the relay to greet the next client")
    finally:
        stuck.close()


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        print("usage: relay_e2e.py <TESMIR> <%s>" % "|".join(CASES))
        return 2
    world = World(os.path.abspath(sys.argv[1]))
    try:
        CASES[sys.argv[2]](world)
        world.stop_relays()
    except Failure as failure:
        print("FAILED %s: %s" % (sys.argv[2], failure))
        print("--- TESMIR.LOG ---\n" + world.log())
        print("--- TESMIR's error output ---\n" + world.error_output())
        return 1
    finally:
        world.close()
    print("passed: " + sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
