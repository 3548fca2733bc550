#!/usr/bin/env python3
"""The demo's page played in headless Chromium.

Chromium is driven through its DevTools protocol over a pipe (no packages
beyond Python's own): the page is loaded, the keys of a new game are
pressed (the title, the opening, the waking lines, a few steps in the
village) and the canvas's pictures are compared with the frames the desktop
game captures for the same keys and seed: each picture of the page must be
one of the desktop's, pixel for pixel. Then the game is saved from the
system menu, the page reloaded, and the save must still be there and load
the same picture.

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
# 10 ms): the title's first item, then the waking lines after the opening.
TITLE_TICK = 300
WAKING_TICK = 2800
WAKING_LINES = 5
STEPS = ["Left", "Left", "Up", "Up"]
SYSTEM_MENU = ["Escape", "Down", "Down", "Down", "Return"]
SAVE_FIRST_SLOT = ["Return", "Return"]
LOAD_FIRST_SLOT = ["Down", "Return", "Return"]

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
    second (its colours may still move) and the village once it is still."""
    lines = [f"t{tick} capture title-{tick}" for tick in range(TITLE_TICK - 100, TITLE_TICK, 10)]
    lines += [f"t{TITLE_TICK} tap Return", f"t{WAKING_TICK} tap Return"]
    lines += ["+30 tap Return"] * (WAKING_LINES - 1)
    lines += [f"+40 tap {key}" for key in keys_after_waking]
    lines += ["+300 capture village-1", "+100 capture village-2", "+10 close"]
    return "\n".join(lines) + "\n"


def desktop_frames(args, work):
    """The pictures the desktop game keeps for the keys: {"title": set, "village": set} of RGB bytes."""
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
    frames = {"title": set(), "village": set()}
    for name in sorted(os.listdir(capture)):
        kind = name.split("-")[0]
        if kind in frames:
            with open(os.path.join(capture, name), "rb") as f:
                frames[kind].add(png_pixels(f.read())[2])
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

    def key(self, name, hold=0.12):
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

    def steady_canvas(self, timeout=30):
        """The canvas once two looks a second apart see the same picture."""
        last = None
        end = time.time() + timeout
        while time.time() < end:
            data = self.canvas()
            if data == last:
                break
            last = data
            time.sleep(1)
        return png_pixels(last)[2], last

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
        if browser.evaluate("typeof Module !== 'undefined' && !!Module.calledRun"):
            return True
        time.sleep(0.2)
    return False


def play(args, frames, checks, browser, url):
    browser.call("Page.navigate", {"url": url})
    checks.expect(wait_for_game(browser), "the page starts the game")
    started = time.time()

    def at_tick(tick):
        time.sleep(max(0.0, started + tick / 100 - time.time()))

    at_tick(TITLE_TICK - 20)
    data = browser.canvas()
    checks.keep("1-title", data)
    checks.expect(png_pixels(data)[2] in frames["title"], "the title equals a picture of the desktop game's")
    at_tick(TITLE_TICK)
    browser.key("Return")
    at_tick(WAKING_TICK)
    for i in range(WAKING_LINES):
        browser.key("Return")
        time.sleep(0.3)
    for key in STEPS:
        browser.key(key)
        time.sleep(0.4)
    pixels, data = browser.steady_canvas()
    checks.keep("2-village", data)
    checks.expect(pixels in frames["village"], "the village after the first steps equals the desktop game's")
    return pixels


def save_and_reload(checks, browser, url, village):
    for key in SYSTEM_MENU + SAVE_FIRST_SLOT:
        browser.key(key)
        time.sleep(0.5)
    time.sleep(1)
    _, data = browser.steady_canvas()
    checks.keep("3-saved", data)
    # The page hands what was written to IndexedDB every second.
    time.sleep(2.5)
    browser.call("Page.reload", {"ignoreCache": True})
    checks.expect(wait_for_game(browser), "the page starts the game again")
    saves = browser.evaluate("Module.zelSavedGames ? Module.zelSavedGames() : []") or []
    checks.expect(any(name.upper() == "1.RPG" for name in saves), f"the save is there after a reload ({saves})")
    time.sleep(TITLE_TICK / 100 + 0.5)
    for key in LOAD_FIRST_SLOT:
        browser.key(key)
        time.sleep(0.5)
    pixels, data = browser.steady_canvas()
    checks.keep("4-loaded", data)
    checks.expect(pixels == village, "the loaded game shows the village as it was saved")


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
        print(f"the desktop game kept {len(frames['title'])} title and {len(frames['village'])} village pictures")
        server = serve(args.site)
        url = f"http://127.0.0.1:{server.server_address[1]}/index.html?seed={SEED}"
        browser = Browser(os.path.join(work, "profile"))
        try:
            village = play(args, frames, checks, browser, url)
            save_and_reload(checks, browser, url, village)
        finally:
            browser.close()
            server.shutdown()
    print("web test: " + ("passed" if not checks.failed else f"{checks.failed} checks failed"))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
