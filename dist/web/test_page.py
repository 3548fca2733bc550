#!/usr/bin/env python3
"""The demo's page played in headless Chromium.

Chromium is driven through its DevTools protocol over a pipe (no packages
beyond Python's own): the page is loaded, the keys of a new game are
pressed (the title, the opening, the waking line, a few steps in the
village) and the canvas's pictures are compared with the frames the desktop
game captures for the same keys and seed: the title and the village must be
one of the desktop's pictures, pixel for pixel. Each key waits for the
picture the desktop game shows before it (within a bound, failing with what
the page showed instead), since the page runs at the browser's pace. Then
the game is saved from the system menu, the page reloaded, and the save
must still be there and load the village again.

    test_page.py --site DIR --zel ZEL --game DIR --disc DIR [--shots DIR]
Exit status 0 when every check passes, 1 when one fails, 77 when Chromium
is missing.
"""
import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SEED = 29
# The keys of a new game, as the desktop's key script times them (ticks of
# 10 ms): the title's first item, then the line the hero wakes to after the
# opening, then a few steps. The page is driven by what it shows instead:
# each key waits for the picture the desktop game shows before it.
TITLE_TICK = 300
WAKING_TICK = 2800
STEPS = ["Left", "Left", "Up", "Up"]
# The village as the desktop game goes on showing it after the steps: people
# walk about and lamps flicker, so a picture of the page is one of many.
VILLAGE_TICKS = 20000
SYSTEM_MENU = ["Escape", "Down", "Down", "Down", "Return"]
SAVE_FIRST_SLOT = ["Return", "Return"]
LOAD_FIRST_SLOT = ["Down", "Return", "Return"]
# How long a key is held: long enough for a menu's tight loop to see it. A
# step is a short tap, let go before the next frame reads the keys (the
# game still sees it once), so that it is one step, never two.
HOLD = 0.15
STEP_HOLD = 0.04

# DevTools key events: key, code, Windows key code.
KEYS = {
    "Return": ("Enter", "Enter", 13),
    "Escape": ("Escape", "Escape", 27),
    "Up": ("ArrowUp", "ArrowUp", 38),
    "Down": ("ArrowDown", "ArrowDown", 40),
    "Left": ("ArrowLeft", "ArrowLeft", 37),
    "Right": ("ArrowRight", "ArrowRight", 39),
}


# ---- PNG files -------------------------------------------------------------
def png_pixels(data):
    """Width, height and the RGB bytes of an 8-bit PNG (grey, RGB, palette, RGBA)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, idat, palette = 8, b"", b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace:
                raise ValueError("only 8-bit pictures without interlacing")
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(row))
        previous = row
    pixels = bytearray()
    for row in rows:
        if colour == 2:
            pixels += row
        elif colour == 6:
            for x in range(width):
                pixels += row[x * 4:x * 4 + 3]
        elif colour == 3:
            for index in row:
                pixels += palette[index * 3:index * 3 + 3]
        elif colour == 0:
            for grey in row:
                pixels += bytes((grey, grey, grey))
        else:
            for x in range(width):
                pixels += bytes((row[x * 2],) * 3)
    return width, height, bytes(pixels)


# ---- the desktop game's frames ---------------------------------------------
def key_script(keys_after_waking):
    """The keys of a new game, with the pictures to keep: the title's last
    second (its colours may still move), the waking line's last two seconds
    and the village for a long while after the steps, a picture a frame."""
    lines = [f"t{tick} capture title-{tick}" for tick in range(TITLE_TICK - 100, TITLE_TICK, 10)]
    lines.append(f"t{TITLE_TICK} tap Return")
    lines += [f"t{tick} capture waking-{tick}" for tick in range(WAKING_TICK - 200, WAKING_TICK, 5)]
    lines.append(f"t{WAKING_TICK} tap Return")
    lines += [f"+40 tap {key}" for key in keys_after_waking]
    lines.append("+100 capture village-0")
    lines += [f"+10 capture village-{i}" for i in range(1, VILLAGE_TICKS // 10)]
    lines.append("+10 close")
    return "\n".join(lines) + "\n"


class Pictures:
    """Pictures the desktop game showed in one state of the game. A picture
    of the page is in that state when it equals one of them, or, with
    `still_only`, when it equals them wherever all of them agree (what
    flickers or walks about left out)."""

    def __init__(self, name, still_only=False):
        self.name = name
        self.still_only = still_only
        self.all = set()
        self.first = None
        self.still = None  # per byte: the same in every picture

    def add(self, pixels):
        self.all.add(pixels)
        if not self.still_only:
            return
        if self.first is None:
            self.first, self.still = pixels, bytearray(b"\1" * len(pixels))
        else:
            for i, (a, b) in enumerate(zip(self.first, pixels)):
                if a != b:
                    self.still[i] = 0

    def shown_in(self, pixels):
        if pixels in self.all:
            return True
        if not self.still_only or self.first is None or len(pixels) != len(self.first):
            return False
        return all(a == b for a, b, keep in zip(self.first, pixels, self.still) if keep)


def desktop_frames(args, work):
    """The pictures the desktop game keeps for the keys, by state: title, waking, village."""
    folder = os.path.join(work, "desktop")
    game = os.path.join(folder, "game")
    shutil.copytree(args.game, game)
    keys = os.path.join(folder, "keys.txt")
    with open(keys, "w") as f:
        f.write(key_script(STEPS))
    capture = os.path.join(folder, "frames")
    # The page has no FFmpeg, FluidSynth or libcdio: the desktop game runs
    # without them too, so that its clips are skipped at the same moments.
    env = dict(os.environ, ZEL_TEST_HIDE_LIBS="libavformat,libavcodec,libfluidsynth,libcdio")
    run = subprocess.run([args.zel, "--headless", "--data", game, "--disc", args.disc, "--seed", str(SEED),
                          "--keys", keys, "--capture", capture, "--capture-every", "1000000000"],
                         capture_output=True, text=True, timeout=600, env=env)
    if run.returncode != 0:
        raise RuntimeError(f"the desktop game ended with status {run.returncode}: {run.stderr}")
    frames = {"title": Pictures("the title"), "waking": Pictures("the waking line", still_only=True),
              "village": Pictures("the village after the steps")}
    seen = set()  # the same picture makes the same file: each is read once
    for name in sorted(os.listdir(capture)):
        kind = name.split("-")[0]
        if kind in frames:
            with open(os.path.join(capture, name), "rb") as f:
                data = f.read()
            if (kind, data) not in seen:
                seen.add((kind, data))
                frames[kind].add(png_pixels(data)[2])
    return frames


# ---- Chromium ---------------------------------------------------------------
class Browser:
    """Headless Chromium on DevTools' pipe: messages separated by NUL bytes."""

    def __init__(self, profile):
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if not chromium:
            raise FileNotFoundError("chromium")
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        def pipe_fds():  # in the child: the pipe's ends as Chromium wants them, 3 and 4
            read_end, write_end = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)

        self.process = subprocess.Popen(
            [chromium, "--headless", "--no-sandbox", "--remote-debugging-pipe", "--user-data-dir=" + profile,
             "--window-size=800,700", "--force-device-scale-factor=1", "--autoplay-policy=no-user-gesture-required",
             "about:blank"],
            close_fds=False, preexec_fn=pipe_fds,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.buffer = b""
        self.next_id = 0
        self.session = None
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, params=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.buffer:
                chunk = os.read(self.from_browser, 1 << 20)
                if not chunk:
                    raise RuntimeError("Chromium went away")
                self.buffer += chunk
            text, self.buffer = self.buffer.split(b"\0", 1)
            reply = json.loads(text)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            if reply.get("method") == "Runtime.consoleAPICalled":
                print("page:", " ".join(str(a.get("value", "")) for a in reply["params"]["args"]))

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True})
        return result.get("result", {}).get("value")

    def key(self, name, hold=HOLD):
        key, code, number = KEYS[name]
        event = {"key": key, "code": code, "windowsVirtualKeyCode": number, "nativeVirtualKeyCode": number}
        self.call("Input.dispatchKeyEvent", dict(event, type="rawKeyDown"))
        time.sleep(hold)
        self.call("Input.dispatchKeyEvent", dict(event, type="keyUp"))

    def canvas(self):
        """The canvas's picture as a PNG file, from a screenshot of its place on the page."""
        box = self.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                            " return [r.x, r.y, r.width, r.height]; })()")
        shot = self.call("Page.captureScreenshot", {"format": "png", "clip": {
            "x": box[0], "y": box[1], "width": box[2], "height": box[3], "scale": 1}})
        return base64.b64decode(shot["data"])

    def wait_for(self, pictures, timeout):
        """The canvas (pixels, PNG) once it shows one of the pictures; None
        and the last look when it did not within `timeout` seconds."""
        end = time.time() + timeout
        while True:
            data = self.canvas()
            pixels = png_pixels(data)[2]
            if pictures.shown_in(pixels):
                return pixels, data
            if time.time() > end:
                return None, data
            time.sleep(0.1)

    def wait_until_gone(self, pictures, timeout):
        """True once the canvas no longer shows the pictures."""
        end = time.time() + timeout
        while time.time() < end:
            if not pictures.shown_in(png_pixels(self.canvas())[2]):
                return True
            time.sleep(0.1)
        return False

    def close(self):
        try:
            self.call("Browser.close")
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def serve(site):
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=site)
    handler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# ---- the checks ------------------------------------------------------------
class Checks:
    def __init__(self, shots):
        self.failed = 0
        self.shots = shots

    def keep(self, name, data):
        if self.shots:
            with open(os.path.join(self.shots, name + ".png"), "wb") as f:
                f.write(data)

    def expect(self, ok, what):
        print(("ok      " if ok else "FAILED  ") + what)
        if not ok:
            self.failed += 1


def wait_for_game(browser, timeout=60):
    end = time.time() + timeout
    while time.time() < end:
        # (A page about to be reloaded carries a mark; the new one does not.)
        if browser.evaluate("!window.zelReloading && typeof Module !== 'undefined' && !!Module.calledRun"):
            return True
        time.sleep(0.2)
    return False


def wait_and_keep(checks, browser, pictures, timeout, shot):
    """Waits for the pictures, keeps the last look as `shot`; whether they came."""
    pixels, data = browser.wait_for(pictures, timeout)
    checks.keep(shot, data)
    checks.expect(pixels is not None, f"the page shows {pictures.name} as the desktop game does"
                  + ("" if pixels is not None else f" (not within {timeout} s: see {shot}.png)"))
    return pixels


def play(frames, checks, browser, url):
    browser.call("Page.navigate", {"url": url})
    checks.expect(wait_for_game(browser), "the page starts the game")
    if wait_and_keep(checks, browser, frames["title"], 60, "1-title") is None:
        return None
    browser.key("Return")
    # The opening plays at the browser's own pace: the waking line comes
    # when it comes.
    if wait_and_keep(checks, browser, frames["waking"], 120, "2-waking") is None:
        return None
    browser.key("Return")
    checks.expect(browser.wait_until_gone(frames["waking"], 10), "the waking line goes at Return")
    time.sleep(0.5)
    for key in STEPS:
        browser.key(key, STEP_HOLD)
        time.sleep(0.4)
    return wait_and_keep(checks, browser, frames["village"], 60, "3-village")


def save_and_reload(frames, checks, browser):
    for key in SYSTEM_MENU + SAVE_FIRST_SLOT:
        browser.key(key)
        time.sleep(0.5)
    time.sleep(1)
    checks.keep("4-saved", browser.canvas())
    # The page hands what was written to IndexedDB every second.
    time.sleep(2.5)
    browser.evaluate("window.zelReloading = true")
    browser.call("Page.reload", {"ignoreCache": True})
    checks.expect(wait_for_game(browser), "the page starts the game again")
    saves = browser.evaluate("Module.zelSavedGames ? Module.zelSavedGames() : []") or []
    checks.expect(any(name.upper() == "1.RPG" for name in saves), f"the save is there after a reload ({saves})")
    if wait_and_keep(checks, browser, frames["title"], 60, "5-title-again") is None:
        return
    for key in LOAD_FIRST_SLOT:
        browser.key(key)
        time.sleep(0.5)
    # People go on walking from where they were saved: the loaded game is
    # one of the village's pictures again.
    wait_and_keep(checks, browser, frames["village"], 60, "6-loaded")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--zel", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--disc", required=True)
    parser.add_argument("--shots", help="keep the page's pictures here")
    args = parser.parse_args()
    if not (shutil.which("chromium") or shutil.which("chromium-browser")):
        print("skipped: no chromium")
        return 77
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    checks = Checks(args.shots)
    with tempfile.TemporaryDirectory(prefix="zel-web-") as work:
        frames = desktop_frames(args, work)
        print("the desktop game kept " + ", ".join(f"{len(p.all)} of {p.name}" for p in frames.values()))
        server = serve(args.site)
        url = f"http://127.0.0.1:{server.server_address[1]}/index.html?seed={SEED}"
        browser = Browser(os.path.join(work, "profile"))
        try:
            if play(frames, checks, browser, url) is not None:
                save_and_reload(frames, checks, browser)
        finally:
            browser.close()
            server.shutdown()
    print("web test: " + ("passed" if not checks.failed else f"{checks.failed} checks failed"))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
