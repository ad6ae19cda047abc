#!/usr/bin/env python3
"""Writes the sample node's mailer log (examples/node/DB/DBRIDGE.LOG).

A deterministic week of inbound and outbound calls as a D'Bridge node logs
them: callers with EMSI and YOOHOO lines, the mailer lines of D'Bridge,
FrontDoor, InterMail and BinkleyTerm, connects at every speed and at speeds
that count nothing, file requests, calls that end, a few odd lines.
"""
import random
import sys

CALLERS = [
    # name, address, mailer line tail, handshake
    ("Harbour Lights BBS", "1:234/5", "D'Bridge 1.53", "EMSI"),
    ("The Night Owl", "1:234/17", "FrontDoor 2.02", "EMSI"),
    ("Amber Valley Point", "2:345/6", "BinkleyTerm 2.60", "YOOHOO"),
    ("Copper Kettle", "1:102/890", "InterMail 2.29k", "EMSI"),
    ("Nordlicht Mailbox", "2:2437/40", "D'Bridge 1.58", "EMSI"),
    ("Lakeside Exchange", "1:396/1", "FrontDoor 2.11", "YOOHOO"),
    ("Pine Ridge Node", "3:640/201", "BinkleyTerm 2.56", "YOOHOO"),
    ("Signal Hill Data", "1:2613/88", "InterMail 2.27", "EMSI"),
]
CONNECTS = [
    "300", "1200", "1200/REL", "2400", "2400/ARQ", "9600", "9600/ARQ/V32",
    "14400/ARQ/V42BIS", "14400", "16800/ARQ/HST", "12000/ARQ",
    "19200/ARQ", "4800", "38400",
]
WEIGHTS = [3, 3, 2, 12, 6, 5, 5, 14, 6, 4, 2, 2, 1, 1]
REQUESTS = ["NODELIST.ZIP", "FILES", "NODEDIFF.A45", "ALLFILES.ZIP",
            "TARNOWICK.TXT", "NEWFILES.LST", "ABOUT"]


def stamp(day, minutes):
    return "07/%02d %02d:%02d:%02d" % (day, (minutes // 60) % 24,
                                       minutes % 60, (minutes * 7) % 60)


def main(out_path):
    rng = random.Random(1993)
    lines = []
    add = lambda day, t, text: lines.append(stamp(day, t) + "  " + text)
    add(5, 0, "D'Bridge 1.58 started, task 1, 14400 baud COM2")
    add(5, 1, "File(s) requested: BEFORE.ANY.CALL")
    for day in range(5, 12):
        t = 30 + rng.randrange(40)
        for _ in range(rng.randrange(4, 7)):
            name, addr, mailer, handshake = rng.choice(CALLERS)
            speed = rng.choices(CONNECTS, WEIGHTS)[0]
            add(day, t, "Incoming call, ring detected")
            add(day, t, "Modem reports: CONNECT " + speed)
            if handshake == "EMSI":
                add(day, t + 1, "EMSI: %s, Sysop %s" % (name, name.split()[0]))
            else:
                add(day, t + 1, "YOOHOO: %s, %s" % (name, addr))
            if mailer.startswith("BinkleyTerm"):
                add(day, t + 1, "%s - %s" % (addr, mailer))
            else:
                add(day, t + 1, "%s, %s" % (addr, mailer))
            add(day, t + 1, "Session password ok, 2 packets waiting")
            if rng.random() < 0.35:
                add(day, t + 2, "File(s) requested: " + rng.choice(REQUESTS))
                if rng.random() < 0.3:
                    add(day, t + 2, "File(s) requested: " + rng.choice(REQUESTS))
            add(day, t + 3, "Received 12,345 bytes, sent 2,048 bytes")
            add(day, t + 3, "Inbound call complete")
            t += 20 + rng.randrange(90)
            if rng.random() < 0.3:
                add(day, t, "Dialing 1:234/5 (1-555-0100)")
                add(day, t, "Modem reports: NO CARRIER")
                t += 5
        add(day, t, "Event: nightly maintenance, nodelist compiled, "
            "outbound queue rebuilt, " + "log rotated " * 4)
    add(11, 1400, "Modem reports:  CONNECT 2400 (too far right to count)")
    add(11, 1401, "File(s) requested: AFTER.THE.LAST.CALL")
    add(11, 1402, "D'Bridge 1.58 ended")
    data = "".join(line + "\r\n" for line in lines).encode("cp437")
    with open(out_path, "wb") as f:
        f.write(data)
    print("%s: %d lines" % (out_path, len(lines)), file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "examples/node/DB/DBRIDGE.LOG")
