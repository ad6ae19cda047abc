#!/usr/bin/env python3
"""Loads a web page in headless Chromium through chromedriver and prints
what the browser made of its <pre>: the title, the text a reader copies,
and every cell's computed colours and blink, row by row. Saves a picture of
the <pre> as the browser drew it.

    page_in_browser.py PAGE.html SHOT.png [WIDTH]

With WIDTH, the page is shown as a phone of that width in CSS pixels
shows it (its viewport, its touch screen), else in a window of 1024x768.

Output, one item a line:
    TITLE <document title>
    SCRIPTS <number of script elements>
    RUNNING <number of running animations>
    WIDTH <the page's scroll width> <the viewport's width>
    COPY <row of the text a selection of the whole <pre> copies>   (x rows)
    ROW <text of the row's cells>                                   (x rows)
    COLOURS <fg>/<bg>/<animation>/<fg half a blink later>;...       (x rows)
Colours are #rrggbb, or "none" for a fully transparent one.
"""
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
    "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync",
    "--window-size=1024,768",
]

# Pauses every animation at its start and reads each cell; then moves the
# animations to 60% of a blink period and reads the foreground again.
READ_PAGE = r"""
const pre = document.querySelector('pre');
const selection = window.getSelection();
selection.selectAllChildren(pre);
const copied = selection.toString();
selection.removeAllRanges();
const animations = document.getAnimations();
const running = animations.filter(a => a.playState === 'running').length;
const readAt = (ms) => {
  animations.forEach(a => { a.pause(); a.currentTime = ms; });
  const rows = [[]];
  for (const node of pre.childNodes) {
    if (node.nodeType === Node.TEXT_NODE) {
      for (const ch of node.data) {
        if (ch === '\n') rows.push([]);
        else rows[rows.length - 1].push([ch, '', '', '']);
      }
      continue;
    }
    const style = getComputedStyle(node);
    for (const ch of node.textContent) {
      rows[rows.length - 1].push(
          [ch, style.color, style.backgroundColor, style.animationName]);
    }
  }
  return rows;
};
const start = readAt(0);
const half = readAt(600);
const root = document.documentElement;
return {title: document.title, scripts: document.scripts.length,
        running: running, copied: copied, start: start, half: half,
        scroll_width: root.scrollWidth, view_width: root.clientWidth};
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def call(base, method, path, body=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(
        base + path, data=data, method=method,
        headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=60) as reply:
        return json.loads(reply.read().decode())["value"]


def css_colour(text):
    """'rgb(170, 0, 0)' or 'rgba(0, 0, 0, 0)' as '#aa0000' or 'none'."""
    inside = text[text.index("(") + 1:text.index(")")]
    parts = [p.strip() for p in inside.split(",")]
    if len(parts) == 4 and float(parts[3]) == 0:
        return "none"
    return "#%02x%02x%02x" % tuple(int(p) for p in parts[:3])


def main():
    page, shot = os.path.abspath(sys.argv[1]), sys.argv[2]
    width = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    chrome_options = {}
    if width:
        chrome_options["mobileEmulation"] = {
            "deviceMetrics": {"width": width, "height": 900,
                              "pixelRatio": 1.0, "touch": True}}
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver_path = shutil.which("chromedriver")
    port = free_port()
    profile = tempfile.mkdtemp(prefix="trwk-chromium-")
    driver = subprocess.Popen(
        [driver_path, "--port=%d" % port],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    base = "http://127.0.0.1:%d" % port
    try:
        for _ in range(200):
            try:
                if call(base, "GET", "/status")["ready"]:
                    break
            except OSError:
                pass
            time.sleep(0.1)
        session = call(base, "POST", "/session", {"capabilities": {
            "alwaysMatch": {"goog:chromeOptions": dict(
                chrome_options, binary=chromium,
                args=CHROMIUM_FLAGS + ["--user-data-dir=" + profile])}}})
        sid = "/session/" + session["sessionId"]
        try:
            call(base, "POST", sid + "/url", {"url": "file://" + page})
            got = call(base, "POST", sid + "/execute/sync",
                       {"script": READ_PAGE, "args": []})
            pre = call(base, "POST", sid + "/element",
                       {"using": "css selector", "value": "pre"})
            element = next(iter(pre.values()))
            picture = call(base, "GET", sid + "/element/%s/screenshot" % element)
            with open(shot, "wb") as out:
                out.write(base64.b64decode(picture))
        finally:
            call(base, "DELETE", sid)
    finally:
        driver.terminate()
        driver.wait(timeout=30)
        shutil.rmtree(profile, ignore_errors=True)

    out = sys.stdout
    out.write("TITLE %s\n" % got["title"])
    out.write("SCRIPTS %d\n" % got["scripts"])
    out.write("RUNNING %d\n" % got["running"])
    out.write("WIDTH %d %d\n" % (got["scroll_width"], got["view_width"]))
    for row in got["copied"].split("\n"):
        out.write("COPY %s\n" % row)
    for row, half_row in zip(got["start"], got["half"]):
        out.write("ROW %s\n" % "".join(cell[0] for cell in row))
        out.write("COLOURS %s\n" % ";".join(
            "%s/%s/%s/%s" % (css_colour(c[1]), css_colour(c[2]), c[3],
                             css_colour(h[1]))
            for c, h in zip(row, half_row)))


if __name__ == "__main__":
    sys.stdout.reconfigure(encoding="utf-8")
    main()
