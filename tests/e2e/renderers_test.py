#!/usr/bin/python3
"""Stamped documents as the Linux editors show them: documents of each mode and depth are stamped by
stampwell-cli, then Krita (`krita --export`, under Xvfb) and GIMP (one batch run of
render_with_gimp.scm) render the document before and after. In the watermark's area each render
must equal the watermark layer, as an independent reader (python3-psd-tools) decodes it, laid over
the same editor's render of the document before stamping. Prints one line per document and editor
with the largest and the mean difference in 8-bit steps.

Usage: renderers_test.py STAMPWELL_CLI WATERMARK CORPUS_FOLDER ARTEFACT_FOLDER"""
import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import SKIP, Session, check, test_status

try:
    import numpy
    from psd_tools import PSDImage
except ImportError:
    PSDImage = None

HERE = os.path.dirname(os.path.abspath(__file__))
MIDDLE = 4  # the placement that keeps part of the watermark on the smallest documents
KRITA, GIMP = "Krita", "GIMP"
# A render may differ from the expected blend by rounding to its own precision and, where the
# watermark is partly transparent, by blending in another colour space; a wrongly decoded layer
# differs by far more.
LARGEST_STEP, MEAN_STEP = 3.0, 0.5
CHANNELS = {"gray": 1, "rgb": 3, "cmyk": 4}
OWN_LAYERS_DIFFER = "own layers differ"
KRITA_ATTEMPTS = 3


def generated(mode, depth, suffix=".psd", compression="None"):
    """A document ImageMagick makes: a seeded plasma, so every pixel under the watermark differs. The
    added layer is compressed as the document's own layers are."""
    colour = {"rgb": [], "gray": ["-colorspace", "Gray"], "cmyk": ["-colorspace", "CMYK"]}[mode]
    return ("%s%d_%s%s" % (mode, depth, compression.lower(), suffix),
            ["-seed", "7", "-size", "640x480", "plasma:fractal", *colour, "-depth", str(depth),
             "-compress", compression])


# (document, where it comes from, the editors expected to open it). GIMP 2.10 opens neither PSB
# documents nor 16-bit CMYK ones. Krita 5.1 streaks the own 16-bit layers of the document whose
# layers are compressed with prediction, which is why an added 16-bit layer never is.
CASES = [
    (*generated("rgb", 8), {KRITA, GIMP}),
    (*generated("rgb", 16), {KRITA, GIMP}),
    (*generated("rgb", 16, ".psb", "RLE"), {KRITA}),
    (*generated("gray", 8, ".psd", "Zip"), {KRITA, GIMP}),
    (*generated("gray", 16), {KRITA, GIMP}),
    (*generated("gray", 16, ".psd", "Zip"), {KRITA, GIMP}),
    (*generated("cmyk", 8), {KRITA, GIMP}),
    (*generated("cmyk", 16), {KRITA}),
    ("krita51_rgb16_2layers.psd", "corpus", {KRITA, GIMP}),
    ("psapi_Compression_ZipPrediction_16bit.psd", "corpus", {KRITA, GIMP}),
]


def make_sources(corpus, folder):
    os.makedirs(folder)
    for name, origin, _ in CASES:
        target = os.path.join(folder, name)
        if origin == "corpus":
            shutil.copy(os.path.join(corpus, name), target)
        else:
            prefix = "PSB:" if name.endswith(".psb") else "PSD:"
            subprocess.run(["convert", *origin, prefix + target], check=True, timeout=120)


def stamp(cli, watermark, sources, output):
    os.makedirs(output)
    names = [os.path.join(sources, name) for name, _, _ in CASES]
    result = subprocess.run([cli, "-q", "-w", watermark, "-o", output, "-p", str(MIDDLE), *names],
                            capture_output=True, text=True, timeout=300)
    check(result.returncode == 0, "stampwell-cli failed: %s" % result.stderr)


def render_target(folder, name, renderer):
    # Krita writes TIFF in the document's own colour space, where its PNG would be converted.
    extension = ".tif" if renderer == KRITA else ".png"
    return os.path.join(folder, renderer.lower(), os.path.splitext(name)[0] + extension)


def export_with_krita(session, source, target):
    """Now and then, on a busy machine, a start of Krita 5.1 ends with status 0 and writes nothing; the
    same start again writes the file. Its output is kept beside the renders."""
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(os.path.join(os.path.dirname(os.path.dirname(target)), "krita.log"), "a") as log:
        for attempt in range(KRITA_ATTEMPTS):
            log.write("== %s -> %s, attempt %d\n" % (source, target, attempt + 1))
            log.flush()
            subprocess.run(["krita", "--export", "--export-filename", target, source], env=session.environment(),
                           stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, timeout=180)
            if os.path.exists(target):
                return


def render_with_krita(session, pairs):
    # One at a time: starts running side by side lose exports, and on two cores gain nothing.
    for source, target in pairs:
        export_with_krita(session, source, target)


def scheme_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def render_with_gimp(session, pairs):
    """One GIMP run for every document; the calls reach it on standard input, not its command line."""
    with open(os.path.join(HERE, "render_with_gimp.scm")) as f:
        program = f.read()
    calls = " ".join("(list %s %s)" % (scheme_string(s), scheme_string(t)) for s, t in pairs)
    program += "\n(stampwell-render-all (list %s))\n(gimp-quit 0)\n" % calls
    for _, target in pairs:
        os.makedirs(os.path.dirname(target), exist_ok=True)
    subprocess.run(["gimp-console", "-i", "-d", "-f", "-b", "-"], input=program, text=True,
                   env=session.environment(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)


def read_render(path):
    """(colour, alpha or None), values 0..1, as ImageMagick reads the file: a reader of its own."""
    data = subprocess.run(["convert", path, "-depth", "16", "PAM:-"], check=True, capture_output=True,
                          timeout=60).stdout
    header, _, pixels = data.partition(b"ENDHDR\n")
    fields = dict(line.split(b" ", 1) for line in header.splitlines()[1:])
    width, height, depth = (int(fields[k]) for k in (b"WIDTH", b"HEIGHT", b"DEPTH"))
    values = numpy.frombuffer(pixels, ">u2", width * height * depth).reshape(height, width, depth) / 65535.0
    if fields[b"TUPLTYPE"].endswith(b"_ALPHA"):
        return values[..., :-1], values[..., -1]
    return values, None


def srgb_encoded(linear):
    return numpy.where(linear <= 0.0031308, linear * 12.92, 1.055 * numpy.power(linear, 1 / 2.4) - 0.055)


def srgb_decoded(encoded):
    return numpy.where(encoded <= 0.04045, encoded / 12.92, numpy.power((encoded + 0.055) / 1.055, 2.4))


def unchanged(values):
    return values


# How an editor may turn a document's values into the values it writes out, each with its inverse:
# GIMP writes a document whose profile says linear light with the values decoded as if sRGB.
TRANSFERS = {"as stored": (unchanged, unchanged),
             "sRGB-encoded": (srgb_encoded, srgb_decoded),
             "sRGB-decoded": (srgb_decoded, srgb_encoded)}


def in_render_terms(colour, mode, renderer):
    """A document's colour values as the render holds them before any transfer. CMYK is stored as
    1 - ink; Krita's TIFF holds ink, GIMP turns ink into RGB (in linear light, then sRGB-encoded)."""
    if mode != "cmyk":
        return colour
    if renderer == KRITA:
        return 1.0 - colour
    return srgb_encoded(colour[..., :3] * colour[..., 3:4])


def as_shown(colour, shown):
    if colour.shape[-1] != shown.shape[-1]:  # a grey document written as RGB
        return numpy.repeat(colour, shown.shape[-1], axis=-1)
    return colour


def transfer_of(source, before, mode, renderer):
    """The transfer that turns most of the unstamped document's own merged picture into the editor's
    render of it. When none does, the editor shows the document's own layers otherwise than its
    merged picture (Krita 5.1 streaks 16-bit layers compressed with prediction); the watermark must
    still show right over what it shows, so its values are taken as stored."""
    values = source.numpy().astype(float)
    colour = as_shown(in_render_terms(values[..., :CHANNELS[mode]], mode, renderer), before[0])
    errors = {name: numpy.median(numpy.abs(forward(colour) - before[0])) * 255
              for name, (forward, _) in TRANSFERS.items()}
    name = min(errors, key=errors.get)
    return name if errors[name] <= MEAN_STEP else OWN_LAYERS_DIFFER


def compare(source, stamped, before, after, mode, renderer):
    """(transfer, largest difference, mean difference), in 8-bit steps, inside the watermark's area:
    the render after stamping against the layer laid over the render before, in the document's own
    values."""
    layer = list(stamped)[-1]
    check(layer.name == "Watermark", "the top layer is %r" % layer.name)
    (base, base_alpha), (shown, shown_alpha) = read_render(before), read_render(after)
    transfer = transfer_of(source, (base, base_alpha), mode, renderer)
    forward, backward = TRANSFERS.get(transfer, TRANSFERS["as stored"])
    values = layer.numpy().astype(float)
    colour, alpha = as_shown(in_render_terms(values[..., :-1], mode, renderer), shown), values[..., -1]
    # The part of the layer inside the document.
    left, top = max(layer.left, 0), max(layer.top, 0)
    right, bottom = min(layer.right, shown.shape[1]), min(layer.bottom, shown.shape[0])
    inside = slice(top - layer.top, bottom - layer.top), slice(left - layer.left, right - layer.left)
    colour, alpha = colour[inside], alpha[inside]
    base, shown = backward(base[top:bottom, left:right]), shown[top:bottom, left:right]
    base_alpha = numpy.ones(base.shape[:2]) if base_alpha is None else base_alpha[top:bottom, left:right]
    over_alpha = alpha + base_alpha * (1 - alpha)
    seen = over_alpha > 0
    over = colour * alpha[..., None] + base * (base_alpha * (1 - alpha))[..., None]
    over[seen] /= over_alpha[seen][..., None]
    differences = [numpy.abs(forward(over) - shown)[seen]]
    if shown_alpha is not None:
        differences.append(numpy.abs(over_alpha - shown_alpha[top:bottom, left:right]))
    difference = numpy.concatenate([d.ravel() for d in differences]) * 255
    return transfer, float(difference.max()), float(difference.mean())


def mode_of(document):
    return {1: "gray", 3: "rgb", 4: "cmyk"}[int(document.color_mode)]


def run(cli, watermark, corpus, artefacts):
    shutil.rmtree(artefacts, ignore_errors=True)
    sources, stamped_folder = os.path.join(artefacts, "sources"), os.path.join(artefacts, "stamped")
    make_sources(corpus, sources)
    stamp(cli, watermark, sources, stamped_folder)
    jobs = []  # (name, mode, renderer, before, after)
    for name, _, renderers in CASES:
        mode = mode_of(PSDImage.open(os.path.join(sources, name)))
        for renderer in sorted(renderers):
            jobs.append((name, mode, renderer,
                         render_target(os.path.join(artefacts, "before"), name, renderer),
                         render_target(os.path.join(artefacts, "after"), name, renderer)))
    with Session() as session:
        for renderer, render in ((KRITA, render_with_krita), (GIMP, render_with_gimp)):
            began = time.monotonic()
            pairs = []
            for name, _, r, before, after in jobs:
                if r == renderer:
                    pairs += [(os.path.join(sources, name), before), (os.path.join(stamped_folder, name), after)]
            render(session, pairs)
            print("%s rendered %d documents in %.0f s" % (renderer, len(pairs), time.monotonic() - began))
    failures = []
    for name, mode, renderer, before, after in jobs:
        if not (os.path.exists(before) and os.path.exists(after)):
            failures.append("%s did not render %s" % (renderer, name))
            continue
        transfer, largest, mean = compare(PSDImage.open(os.path.join(sources, name)),
                                          PSDImage.open(os.path.join(stamped_folder, name)), before, after, mode,
                                          renderer)
        verdict = "ok" if largest <= LARGEST_STEP and mean <= MEAN_STEP else "WRONG"
        print("%-42s %-5s %-6s %-17s largest %6.2f  mean %6.3f  %s"
              % (name, mode, renderer, transfer, largest, mean, verdict))
        if verdict != "ok":
            failures.append("%s shows the watermark of %s wrongly" % (renderer, name))
    check(not failures, "; ".join(failures))


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    missing = [n for n in ("Xvfb", "krita", "gimp-console", "convert") if shutil.which(n) is None]
    if PSDImage is None:
        missing.append("python3-psd-tools or python3-numpy")
    if missing:
        # The dependency script installs them all; CI must not pass by skipping.
        print("%s: missing %s" % ("FAILED" if os.environ.get("CI") == "true" else "skipped", ", ".join(missing)))
        return 1 if os.environ.get("CI") == "true" else SKIP
    return test_status(run, *sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
