#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs every measurement of bench/README.md in one go and prints the table.

Called by bench/run.sh after the build; arguments: BUILD_DIR [--runs N] [--quick].
Pictures are generated once into a cache folder outside the source tree.
"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WALLPAPERS = sorted(
    os.path.join("/usr/share/backgrounds", name)
    for name in ("2004default.jpg", "firstgeneration.jpg", "rhythm.jpg", "string.jpg",
                 "the-mouse.jpg"))
# Megapixels -> width, height (3:2, as cameras take them).
SIZES = {6: (3000, 2000), 24: (6000, 4000), 48: (8000, 6000), 192: (16000, 12000)}
# Luminance grain that makes the tiled wallpapers compress like a camera's JPEG.
GRAIN = 13
COVER1 = (2.54, 1.1, 12.1, 12.1)
COVER2 = (2.54, 14.0, 12.1, 12.1)


def run(cmd, env=None, check=True):
    """Runs a process; returns (wall seconds, stdout, peak RSS bytes of that process)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    out = proc.stdout.read().decode()
    err = proc.stderr.read().decode()
    proc.stdout.close()
    proc.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if check and code != 0:
        sys.exit(f"failed ({code}): {' '.join(cmd)}\n{out}\n{err}")
    return wall, out, usage.ru_maxrss * 1024


def values(text, key):
    return [float(v) for v in re.findall(rf"\b{key}=([-0-9.]+)", text)]


def med(xs):
    return statistics.median(xs)


class Bench:
    def __init__(self, build, runs, cache, quick):
        self.build = build
        self.runs = runs
        self.quick = quick
        self.cache = cache
        self.work = tempfile.mkdtemp(prefix="sleevium-bench-")
        self.env = dict(os.environ)
        home = os.path.join(self.work, "home")
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        self.env.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=home + "/.config",
                        XDG_CACHE_HOME=home + "/.cache", LC_ALL="C.UTF-8",
                        QT_QPA_PLATFORM="offscreen")
        for name in ("XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "SESSION_MANAGER", "DISPLAY"):
            self.env.pop(name, None)
        self.rows = []
        self.photos = {}

    def tool(self, name):
        return os.path.join(self.build, "bench", name)

    def out(self, name):
        return os.path.join(self.work, name)

    def row(self, *cells):
        self.rows.append(cells)
        print("| " + " | ".join(str(c) for c in cells) + " |", flush=True)

    # --- pictures -------------------------------------------------------------------------
    def make_photos(self):
        os.makedirs(self.cache, exist_ok=True)
        for mp, (w, h) in SIZES.items():
            path = os.path.join(self.cache, f"photo-{mp}mp-g{GRAIN}.jpg")
            if not os.path.exists(path):
                run([self.tool("bench_make_photos"), path + ".part", str(w), str(h), str(GRAIN)]
                    + WALLPAPERS)
                os.replace(path + ".part", path)
            self.photos[mp] = path
        print("\n| picture | pixels | file | bytes per megapixel |\n|---|---|---|---|")
        for mp, path in self.photos.items():
            size = os.path.getsize(path)
            w, h = SIZES[mp]
            print(f"| {mp} MP | {w} × {h} | {size / 1e6:.1f} MB | {size / (w * h):.3f} MB/MP |")

    # --- commands ---------------------------------------------------------------------------
    def program_print(self, pdf, covers, renderer="own"):
        return run([self.tool("bench_program"), "print", renderer, pdf] + covers, env=self.env)

    def minimal_print(self, pdf, pictures):
        cmd = [self.tool("bench_minimal_print"), pdf]
        for picture, place in zip(pictures, (COVER1, COVER2)):
            cmd += [picture] + [str(v) for v in place]
        return run(cmd, env=self.env)

    def img2pdf(self, pdf, picture):
        return run(["img2pdf", picture, "-S", "A4", "-s", "121mmx121mm", "-f", "exact", "--pillow-limit-break",
                    "-o", pdf], env=self.env)

    def glabels(self, pdf, picture):
        doc = pdf + ".glabels"
        x, y, w, h = (v * 10 for v in COVER1)
        with open(doc, "w") as f:
            f.write(f"""<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Bench" part="A4 page" size="A4" description="Whole A4 page">
    <Meta category="label"/>
    <Label-rectangle id="0" width="210mm" height="297mm" round="0mm" x_waste="0mm" y_waste="0mm">
      <Markup-margin size="0mm"/>
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="210mm" dy="297mm"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-image x="{x}mm" y="{y}mm" w="{w}mm" h="{h}mm" src="{picture}" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"/>
  </Objects>
  <Data/>
</Glabels-document>
""")
        return run(["glabels-3-batch", "-o", pdf, doc], env=self.env)

    # --- the rectangle check ----------------------------------------------------------------
    def picture_box(self, pdf):
        """Bounding box (cm) of everything not white on the rendered page."""
        base = self.out("render")
        subprocess.run(["pdftoppm", "-r", "100", "-gray", "-singlefile", pdf, base], check=True)
        with open(base + ".pgm", "rb") as f:
            data = f.read()
        header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        w, h = int(header.group(1)), int(header.group(2))
        pixels = data[header.end():]
        rows = [y for y in range(h) if min(pixels[y * w:(y + 1) * w]) < 200]
        cols = [x for x in range(w) if min(pixels[x:len(pixels):w]) < 200]
        cm = 2.54 / 100
        return (cols[0] * cm, rows[0] * cm, (cols[-1] + 1 - cols[0]) * cm,
                (rows[-1] + 1 - rows[0]) * cm)

    def check_rectangles(self):
        picture = self.photos[6]
        pdfs = {name: self.out(f"check-{name}.pdf") for name in
                ("program", "minimal", "glabels", "img2pdf")}
        self.program_print(pdfs["program"], [picture])
        self.minimal_print(pdfs["minimal"], [picture])
        self.glabels(pdfs["glabels"], picture)
        self.img2pdf(pdfs["img2pdf"], picture)
        print("\nPicture's rectangle on the rendered page (x, y, width, height in cm; "
              "100 dpi, so ±0.03 cm):\n")
        print("| program | rectangle |\n|---|---|")
        boxes = {}
        for name, pdf in pdfs.items():
            boxes[name] = self.picture_box(pdf)
            print(f"| {name} | " + ", ".join(f"{v:.2f}" for v in boxes[name]) + " |")
        ok = all(abs(a - b) <= 0.06 for name in ("minimal", "glabels")
                 for a, b in zip(boxes["program"], boxes[name]))
        ok = ok and all(abs(a - b) <= 0.06 for a, b in zip(boxes["program"][2:],
                                                             boxes["img2pdf"][2:]))
        print(f"\nSame rectangle: {'yes' if ok else 'NO'}")
        if not ok:
            sys.exit("the programs put the picture on different rectangles")

    # --- 1. printing ------------------------------------------------------------------------
    def printing(self):
        print("\n## Printing (medians of %d rounds, all programs taking turns)\n" % self.runs)
        print("| picture | program (own PDF): print step / whole process | minimal Qt: in process / "
              "whole | img2pdf | gLabels 3 | step ÷ minimal | whole ÷ minimal | "
              "whole ÷ img2pdf | gLabels ÷ program |")
        print("|---|---|---|---|---|---|---|---|---|")
        sizes = [6, 24, 48] if not self.quick else [24]
        self.print_figures = {}
        for mp in sizes + [192]:
            picture = self.photos[mp]
            runs = self.runs if mp != 192 else max(3, self.runs // 2)
            prog_step, prog_wall, mini_in, mini_wall, i2p, gl = [], [], [], [], [], []
            prog_rss = []
            for _ in range(runs):
                wall, out, rss = self.program_print(self.out("p.pdf"), [picture])
                prog_step += values(out, "step_ms")
                prog_wall.append(wall * 1000)
                prog_rss.append(rss)
                wall, out, _ = self.minimal_print(self.out("m.pdf"), [picture])
                mini_in += values(out, "total_ms")
                mini_wall.append(wall * 1000)
                i2p.append(self.img2pdf(self.out("i.pdf"), picture)[0] * 1000)
                if mp in (24, 48) or (mp == 6 and not self.quick):
                    gl.append(self.glabels(self.out("g.pdf"), picture)[0] * 1000)
            f = dict(step=med(prog_step), wall=med(prog_wall), mini=med(mini_in),
                     mini_wall=med(mini_wall), i2p=med(i2p), gl=med(gl) if gl else None,
                     rss=med(prog_rss))
            self.print_figures[mp] = f
            gl_cell = f"{f['gl']:.0f} ms" if gl else "–"
            gl_ratio = f"**{f['gl'] / f['wall']:.2f}**" if gl else "–"
            self.row(f"{mp} MP", f"{f['step']:.1f} / {f['wall']:.0f} ms",
                     f"{f['mini']:.0f} / {f['mini_wall']:.0f} ms", f"{f['i2p']:.0f} ms", gl_cell,
                     f"**{f['step'] / f['mini']:.3f}**", f"{f['wall'] / f['mini_wall']:.2f}",
                     f"{f['wall'] / f['i2p']:.1f}", gl_ratio)

        print("\n### Both covers on one page\n")
        print("| case | program: print step both / one | ratio | whole process both / one "
              "| ratio | minimal Qt both ÷ one (in process) | image objects in the PDF |")
        print("|---|---|---|---|---|---|---|")
        picture = self.photos[24]
        for name, one, both in (("placeholder on both", ["placeholder"],
                                 ["placeholder", "placeholder"]),
                                ("same 24 MP file chosen for both", [picture],
                                 [picture, picture])):
            s1, s2, w1, w2, m1, m2 = [], [], [], [], [], []
            for _ in range(self.runs):
                wall, out, _ = self.program_print(self.out("one.pdf"), one)
                s1 += values(out, "step_ms")
                w1.append(wall)
                wall, out, _ = self.program_print(self.out("both.pdf"), both)
                s2 += values(out, "step_ms")
                w2.append(wall)
                if one[0] != "placeholder":
                    m1 += values(self.minimal_print(self.out("m1.pdf"), one)[1], "total_ms")
                    m2 += values(self.minimal_print(self.out("m2.pdf"), both)[1], "total_ms")
            listed = subprocess.run(["pdfimages", "-list", self.out("both.pdf")],
                                    capture_output=True, text=True).stdout.splitlines()[2:]
            # One line per drawing; the 11th field is the image object it draws.
            images = {line.split()[10] for line in listed if len(line.split()) > 10}
            mini = f"{med(m2) / med(m1):.2f}" if m1 else "–"
            self.row(name, f"{med(s2):.1f} / {med(s1):.1f} ms", f"**{med(s2) / med(s1):.2f}**",
                     f"{med(w2) * 1000:.0f} / {med(w1) * 1000:.0f} ms",
                     f"{med(w2) / med(w1):.2f}", mini, len(images))

    def spool(self):
        print("\n## Press Print → job complete in the spool (private print scheduler, its queue "
              "stopped so jobs stay spooled; medians of %d rounds, the three taking turns)\n"
              % self.runs)
        print("| picture | program: own PDF | program: Qt's printer (the renderer where CUPS is not) | "
              "`lp -d QUEUE photo.jpg` (the floor) | Qt's printer ÷ own PDF | own PDF ÷ lp |")
        print("|---|---|---|---|---|---|")
        self.spool_figures = {}
        for mp in ([24] if self.quick else [24, 48, 192]):
            runs = self.runs if mp != 192 else max(3, self.runs // 2)
            # The first round sets up the printers and the dialog; the later ones are what a
            # user waits for.
            _, out, _ = run([self.tool("bench_program"), "spool", str(runs + 1), self.photos[mp]],
                            env=self.env)
            own, qt, lp = (values(out, key)[1:] for key in ("own_ms", "qt_ms", "lp_ms"))
            f = dict(own=med(own), qt=med(qt), lp=med(lp))
            self.spool_figures[mp] = f
            self.row(f"{mp} MP", f"{f['own']:.1f} ms", f"{f['qt']:.0f} ms", f"{f['lp']:.1f} ms",
                     f"**{f['qt'] / f['own']:.2f}**", f"**{f['own'] / f['lp']:.2f}**")

    def session(self):
        print("\n## Peak memory of a session: the picture chosen, then printed once "
              "(press Print → job in the spool), a fresh process each\n")
        print("| picture | peak after choosing | after printing: own PDF | rise | "
              "after printing: Qt's printer | rise |")
        print("|---|---|---|---|---|---|")
        for mp in ([24] if self.quick else [24, 48, 192]):
            figures = {}
            for renderer in ("own", "qt"):
                chosen, printed = [], []
                for _ in range(3):
                    _, out, _ = run([self.tool("bench_program"), "session", renderer,
                                     self.photos[mp]], env=self.env)
                    chosen += values(out, "chosen_kib")
                    printed += values(out, "printed_kib")
                figures[renderer] = (med(chosen) / 1024, med(printed) / 1024)
            chosen = figures["own"][0]
            self.row(f"{mp} MP", f"{chosen:.1f} MiB", f"{figures['own'][1]:.1f} MiB",
                     f"**{figures['own'][1] - figures['own'][0]:+.1f} MiB**",
                     f"{figures['qt'][1]:.1f} MiB", f"{figures['qt'][1] - figures['qt'][0]:+.1f} MiB")

    # --- 2. preview -------------------------------------------------------------------------
    def preview(self):
        print("\n## Picture chosen → preview ready\n")
        print("| picture | program (in process) | full Qt decode (in process) | djpeg full "
              "(process) | djpeg -scale to preview (process) | program ÷ full Qt | "
              "program ÷ djpeg -scale |")
        print("|---|---|---|---|---|---|---|")
        for mp in [6, 24, 48]:
            picture = self.photos[mp]
            w, h = SIZES[mp]
            # The smallest libjpeg scale that still gives the preview's 2048 pixels.
            n = next(n for n in range(1, 9) if max(w, h) * n / 8 >= 2048)
            _, out, _ = run([self.tool("bench_program"), "preview", picture, str(self.runs + 1)],
                            env=self.env)
            prog = values(out, "preview_ms")[1:]
            full = values(out, "full_qt_ms")[1:]
            dfull, dscale = [], []
            for _ in range(self.runs):
                dfull.append(run(["djpeg", "-outfile", "/dev/null", picture])[0] * 1000)
                dscale.append(run(["djpeg", "-scale", f"{n}/8", "-outfile", "/dev/null",
                                   picture])[0] * 1000)
            self.row(f"{mp} MP", f"{med(prog):.1f} ms", f"{med(full):.1f} ms",
                     f"{med(dfull):.1f} ms", f"{med(dscale):.1f} ms ({n}/8)",
                     f"**{med(prog) / med(full):.2f}**", f"{med(prog) / med(dscale):.2f}")

    # --- 3. start-up ------------------------------------------------------------------------
    def startup(self):
        print("\n## Start-up to the window viewable (Xvfb + openbox)\n")
        env = dict(self.env)
        env.pop("QT_QPA_PLATFORM")
        # Without a session bus unless one is made for the run below.
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            env.pop(name, None)
        program = os.path.join(self.build, "sleevium")
        placeholder = os.path.join(ROOT, "src", "app", "resources", "placeholder.jpg")
        plain = [self.tool("bench_plain_window"), placeholder]
        # For the record: the same window linking what the program prints with.
        plain_cups = [self.tool("bench_plain_window_cups"), placeholder]
        probe = self.tool("bench_startup_probe")
        rounds = max(41, self.runs * 9)
        print(f"{rounds} rounds, the programs in turn.\n")
        print("| session bus | program | plain window | ratio | plain window linking Qt's print "
              "support and libcups | its ratio | first frame: program | plain window | ratio |\n"
              "|---|---|---|---|---|---|---|---|---|")
        for label, prefix in (("none (as the tests run)", []),
                              ("one of its own (as a desktop session has)",
                               ["dbus-run-session", "--"])):
            programs = [[program], plain, plain_cups]
            command = [probe, str(rounds + 1)]
            for argv in programs:
                command += [*argv, "--"]
            _, out, _ = run(prefix + command[:-1], env=env)
            times = {p: [] for p in range(len(programs))}
            painted = {p: [] for p in range(len(programs))}
            # The first round warms the caches: one line per program.
            for line in out.splitlines()[len(programs):]:
                m = re.match(r"program=(\d) ms=([0-9.]+) painted=([0-9.]+)", line)
                times[int(m.group(1))].append(float(m.group(2)))
                painted[int(m.group(1))].append(float(m.group(3)))
            program_ms, plain_ms, cups_ms = med(times[0]), med(times[1]), med(times[2])
            program_paint, plain_paint = med(painted[0]), med(painted[1])
            self.row(label, f"{program_ms:.1f} ms", f"{plain_ms:.1f} ms",
                     f"**{program_ms / plain_ms:.2f}**", f"{cups_ms:.1f} ms",
                     f"{cups_ms / plain_ms:.2f}", f"{program_paint:.1f} ms",
                     f"{plain_paint:.1f} ms", f"{program_paint / plain_paint:.2f}")

    # --- 4. memory --------------------------------------------------------------------------
    def memory(self):
        print("\n## Memory per chosen picture\n")
        print("| picture | peak while choosing | held | preview + file + 1 MiB | "
              "held ÷ that |\n|---|---|---|---|---|")
        held = {}
        for mp in SIZES:
            _, out, _ = run([self.tool("bench_program"), "memory", self.photos[mp]], env=self.env)
            peak, kept = values(out, "peak_bytes")[0], values(out, "held_bytes")[0]
            bound = values(out, "preview_bytes")[0] + values(out, "file_bytes")[0] + 2 ** 20
            held[mp] = kept
            self.row(f"{mp} MP", f"{peak / 2**20:.1f} MiB", f"{kept / 2**20:.1f} MiB",
                     f"{bound / 2**20:.1f} MiB", f"**{kept / bound:.2f}**")

        print("\n## Growth: cost per megapixel of a whole one-cover print, 192 MP against "
              "24 MP\n")
        print("| | 24 MP | 192 MP | 192 MP ÷ 24 MP per megapixel |\n|---|---|---|---|")
        a, b = self.print_figures[24], self.print_figures[192]
        self.row("time (whole process)", f"{a['wall']:.0f} ms", f"{b['wall']:.0f} ms",
                 f"**{(b['wall'] / 192) / (a['wall'] / 24):.2f}**")
        self.row("peak memory (whole process)", f"{a['rss'] / 2**20:.0f} MiB",
                 f"{b['rss'] / 2**20:.0f} MiB", f"**{(b['rss'] / 192) / (a['rss'] / 24):.2f}**")
        self.row("memory held by the chosen picture", f"{held[24] / 2**20:.1f} MiB",
                 f"{held[192] / 2**20:.1f} MiB",
                 f"{(held[192] / 192) / (held[24] / 24):.2f}")

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--quick", action="store_true", help="fewer sizes, for a quick look")
    parser.add_argument("--only", default="",
                        help="comma list: print,spool,session,preview,startup,memory")
    args = parser.parse_args()
    cache = os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"),
                         "sleevium-bench")
    bench = Bench(os.path.abspath(args.build), args.runs, cache, args.quick)
    # Other work on the machine moves every figure; say how busy it was.
    load = os.getloadavg()[0]
    print(f"Load average at the start: {load:.1f} on {os.cpu_count()} cores"
          + (" (busy: the figures will be slower and spread more)"
             if load > os.cpu_count() / 4 else "") + "\n")
    try:
        bench.make_photos()
        only = set(filter(None, args.only.split(",")))
        want = lambda part: not only or part in only
        if not only:
            bench.check_rectangles()
        if want("print") or want("memory"):
            bench.printing()
        if want("spool"):
            bench.spool()
        if want("session"):
            bench.session()
        if want("preview"):
            bench.preview()
        if want("startup"):
            bench.startup()
        if want("memory"):
            bench.memory()
    finally:
        bench.close()


if __name__ == "__main__":
    main()
