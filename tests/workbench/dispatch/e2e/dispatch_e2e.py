"""End-to-end cases of the workbench's online order through the real TESMIR.

Runs inside the relay's test world (tests/relay/e2e/relay_e2e.py, started by
scripts/relay-e2e-netns.sh with a driver): loopback only, dnsmasq for the maker's and the
practice's domains, aiosmtpd as their mail exchangers, TESMIR listening on 127.0.0.1:25.
The workbench's side is dispatch_driver: it fills a database in the program folder, runs
one online order and reports the outcome, the messages shown and every position's state.

Usage: dispatch_e2e.py <path to TESMIR> <case> <path to dispatch_driver>
"""

import email
import email.policy
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "relay", "e2e"))
from relay_e2e import Failure, World, check  # noqa: E402

MAKER = "orders@maker.test"
REFUSING_MAKER = "orders@refuse.test"
PRACTICE = "fitter@practice.test"
CONFIRMATION = " wurde erfolgreich an Velmo Dodavuvorivad übersandt!"
NOT_SENT = "Die Bestellung konnte nicht versendet werden!"
PRACTICE_DNS = ["--mx-host=practice.test,mx.practice.test,10", "--host-record=mx.practice.test,127.0.0.7"]


class Workbench:
    """The world of the relay's tests plus the practice's exchanger and the driver."""

    def __init__(self, world, driver):
        self.world = world
        self.driver = driver
        self.report = None

    def network(self, fallback=True):
        w = self.world
        w.resolv_conf()
        w.dns(PRACTICE_DNS)
        if fallback:
            w.standard_servers()
        else:
            w.exchanger("mx1", "127.0.0.2")
            w.exchanger("refuse", "127.0.0.4", refuse=True)
        w.exchanger("practice", "127.0.0.7")

    def order(self, mailbox=MAKER, program_folder=None, *options):
        """Runs one online order; the report of the driver."""
        folder = program_folder or self.world.app
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=self.world.runtime)
        out = subprocess.run([self.driver, "--program-folder", folder, "--mailbox", mailbox, *options],
                             capture_output=True, text=True, timeout=90, env=env, cwd=folder)
        check(out.returncode == 0, "driver failed (%d): %s" % (out.returncode, out.stderr))
        self.report = json.loads(out.stdout.strip().splitlines()[-1])
        self.folder = folder
        return self.report

    def workbench_log(self):
        with open(os.path.join(self.folder, "ORBA.TXT"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def received(self, name):
        return self.world.exchangers[name].messages

    def check_outcome(self, result, messages):
        r = self.report
        check(r["result"] == result, "outcome %s, not %s: %s" % (r["result"], result, r))
        check(r["messages"] == messages, "the fitter saw %r, not %r" % (r["messages"], messages))

    def check_nothing_sent(self):
        """Nothing reached an exchanger, and every selected position is still open."""
        got = {name: len(h.messages) for name, h in self.world.exchangers.items() if h.messages}
        check(not got, "mail went out: %r" % got)
        for row in self.report["rows"]:
            check(not row["done"] and row["medium"] == "", "a position was marked: %r" % row)

    def check_marked(self):
        rows = self.report["rows"]
        selected, unselected = rows[:-1], rows[-1]
        check(selected and all(r["done"] and not r["active"] and r["medium"] == "EMail" for r in selected),
              "positions not marked EMail: %r" % rows)
        check(not unselected["done"] and unselected["medium"] == "", "the unselected one was marked: %r" % rows)


def attachment_of(content):
    parsed = email.message_from_bytes(content, policy=email.policy.default)
    parts = [p for p in parsed.walk() if p.get_filename()]
    check(len(parts) == 1, "attachments: %r" % [p.get_filename() for p in parts])
    return parts[0].get_filename(), parts[0].get_payload(decode=True)


def check_order_arrived(wb, exchanger, sender):
    orders = wb.received(exchanger)
    check(len(orders) == 1, "%s got %d order mails" % (exchanger, len(orders)))
    check(orders[0]["from"] == sender and orders[0]["to"] == [MAKER], "order envelope %r" % orders[0])
    name, payload = attachment_of(orders[0]["content"])
    path = wb.report["orderFile"]
    check(name == os.path.basename(path) and os.path.dirname(path) == os.path.join(wb.folder, "ORDERS"),
          "attachment %s for %s" % (name, path))
    with open(path, "rb") as f:
        check(f.read() == payload, "the order file in ORDERS differs from the attachment the maker got")


# --- the cases --------------------------------------------------------------------------

def case_delivery(wb):
    """No relay runs: the workbench starts it, waits for it and sends through it."""
    wb.network()
    wb.order(MAKER, None, "--response-mail", PRACTICE)
    wb.check_outcome("Sent", [])
    check_order_arrived(wb, "mx1", PRACTICE)
    confirmations = wb.received("practice")
    check(len(confirmations) == 1 and confirmations[0]["to"] == [PRACTICE], "confirmation: %r" % confirmations)
    subject = email.message_from_bytes(confirmations[0]["content"], policy=email.policy.default)["Subject"]
    check(subject == wb.report["orderFile"] + " " + CONFIRMATION, "confirmation subject %r" % subject)
    wb.check_marked()
    log = wb.workbench_log()
    check("SYSTEM: > TESMIR started" in log, "relay start not logged:\n" + log)
    check(" OrderXML %s conveyed" % wb.report["orderFile"] in log, "order not logged as conveyed:\n" + log)
    check(wb.world.log_has(" TESMIR start"), "the relay did not start")


def case_relay_missing(wb):
    """No relay runs and the program folder has none to start."""
    wb.network()
    empty = tempfile.mkdtemp(prefix="workbench-", dir=wb.world.root)
    wb.order(MAKER, empty, "--response-mail", PRACTICE)
    wb.check_outcome("RelayNotStarted", [NOT_SENT])
    wb.check_nothing_sent()
    check("ERROR: > TESMIR couldn´t start" in wb.workbench_log(), "not logged:\n" + wb.workbench_log())


def case_no_relay(wb):
    """A process of the relay's name runs, but nothing listens on port 25."""
    wb.network()
    fake = os.path.join(wb.world.root, "TESMIR")
    shutil.copy("/bin/sleep", fake)
    wb.world.processes.append(subprocess.Popen([fake, "60"]))
    wb.order(MAKER, None, "--response-mail", PRACTICE)
    wb.check_outcome("NotSent", [NOT_SENT])
    wb.check_nothing_sent()
    log = wb.workbench_log()
    check(" failed to send - " in log and "TESMIR started" not in log, "log:\n" + log)
    check(os.path.exists(wb.report["orderFile"]), "the order file is gone")


def case_refused(wb):
    """The maker's exchanger refuses and no fallback is set up: the relay answers 451."""
    wb.network(fallback=False)
    wb.world.start_relay()
    wb.order(REFUSING_MAKER, None, "--response-mail", PRACTICE)
    wb.check_outcome("NotSent", [NOT_SENT])
    wb.check_nothing_sent()
    log = wb.workbench_log()
    check(" failed to send - " in log and "451" in log, "the refusal is not in the log:\n" + log)
    check(" OrderConfirm " not in log, "a confirmation was attempted:\n" + log)


def stopped_before_sending(result, message, *options):
    def case(wb):
        wb.network()
        wb.world.start_relay()
        wb.order(MAKER, None, "--response-mail", PRACTICE, *options)
        wb.check_outcome(result, [message])
        wb.check_nothing_sent()
        return wb
    return case


case_orders_missing = stopped_before_sending("FileNotWritten", "Fehler beim Erstellen der XML-Datei",
                                             "--no-orders-folder")
case_nothing_open = stopped_before_sending("NothingOpen", "Es wurden keine gültigen Bestellungen ausgewählt.",
                                           "--positions", "0")
case_terms_refused = stopped_before_sending(
    "TermsRefused", "Ohne Bestätigung der AGB kann der Bestellvorgang nicht fortgesetzt werden.", "--refuse-terms")


def case_master_data(wb):
    stopped_before_sending("MasterDataIncomplete", "Bitte vervollständigen Sie Ihre Stammdaten!",
                           "--client-name", "")(wb)
    check(wb.report["settingsPageShown"], "the settings page was not shown")


def case_no_reply_address(wb):
    """Empty and invalid reply addresses: the order goes from the client sender, unconfirmed."""
    wb.network()
    wb.world.start_relay()
    for n, address in enumerate(["", "fitter@practice.test>\r\nRCPT TO:<spy@practice.test"]):
        folder = os.path.join(wb.world.root, "workbench%d" % n)
        os.mkdir(folder)
        wb.world.exchangers["mx1"].messages.clear()
        wb.order(MAKER, folder, "--response-mail", address)
        wb.check_outcome("Sent", [])
        check_order_arrived(wb, "mx1", "kunde@velmo-dodavuvorivad.de")
        check(not wb.received("practice"), "a confirmation went out for %r" % address)
        wb.check_marked()
        check("not assigned! - response Mailaddress missed" in wb.workbench_log(), "log:\n" + wb.workbench_log())


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in CASES:
        print("usage: dispatch_e2e.py <TESMIR> <%s> <dispatch_driver>" % "|".join(CASES))
        return 2
    world = World(os.path.abspath(sys.argv[1]))
    wb = Workbench(world, os.path.abspath(sys.argv[3]))
    try:
        CASES[sys.argv[2]](wb)
    except Failure as failure:
        print("FAILED %s: %s" % (sys.argv[2], failure))
        print("--- driver report ---\n%s" % wb.report)
        print("--- TESMIR.LOG ---\n" + world.log())
        return 1
    finally:
        world.close()
    print("passed: " + sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
