#!/usr/bin/env python3
"""Writes a large mailer log for the whole-program benchmark.

make_bench_log.py PATH LINES REQUEST_SHARE

LINES CR LF lines as a busy node's mailer writes them: idle events,
outbound attempts, connects at every speed and at speeds that count
nothing, caller and mailer lines, call ends, and a file request on about
REQUEST_SHARE of the lines (0 for none). Deterministic.
"""
import random
import sys

CALLERS = [
    ("Harbour Lights BBS", "1:234/5", "D'Bridge 1.53", "EMSI"),
    ("The Night Owl", "1:234/17", "FrontDoor 2.02", "EMSI"),
    ("Amber Valley Point", "2:345/6", "BinkleyTerm 2.60", "YOOHOO"),
    ("Copper Kettle", "1:102/890", "InterMail 2.29k", "EMSI"),
]
CONNECTS = ["300", "1200", "2400/ARQ", "9600/ARQ/V32", "14400/ARQ/V42BIS",
            "16800/ARQ/HST", "12000/ARQ", "19200/ARQ", "38400"]
IDLE = ["Waiting for calls", "Nodelist index is current", "Event 3 begins",
        "Outbound mail scan: 12 packets", "Dialing 1:396/1 (attempt 2)",
        "No carrier", "Modem initialised", "Ring"]
REQUESTS = ["NODELIST.ZIP", "FILES", "NODEDIFF.A45", "ALLFILES.ZIP",
            "NEWFILES.LST", "ABOUT"]


def main():
    path, lines, share = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    rnd = random.Random(1993)
    out = []
    for n in range(lines):
        stamp = "07/%02d %02d:%02d:%02d" % (1 + n // 200000 % 28,
                                            n // 3600 % 24, n // 60 % 60,
                                            n % 60)
        r = rnd.random()
        name, address, mailer, hello = CALLERS[n // 7 % len(CALLERS)]
        if r < share:
            text = "File(s) requested: " + REQUESTS[n % len(REQUESTS)]
        elif r < share + 0.10:
            text = "Modem reports: CONNECT " + rnd.choice(CONNECTS)
        elif r < share + 0.15:
            text = "%s: %s, Anytown" % (hello, name)
        elif r < share + 0.20:
            sep = " - " if mailer.startswith("Binkley") else ", "
            text = address + sep + mailer
        elif r < share + 0.24:
            text = "Inbound call complete"
        else:
            text = rnd.choice(IDLE)
        out.append(stamp + "  " + text + "\r\n")
    with open(path, "w", newline="", encoding="latin-1") as f:
        f.write("".join(out))


main()
