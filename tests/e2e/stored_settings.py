"""Reads the values the program keeps in its settings file, independently of the program: Qt's INI
escapes, and for the sample record the character-by-character scrambling with the key "quiltmap".

The sample record holds the full paths of the samples as the program saw them at its first start,
so it shows which program folder the running program resolved."""
import os

KEY = "quiltmap"
SIMPLE_ESCAPES = {"a": "\a", "b": "\b", "f": "\f", "n": "\n", "r": "\r", "t": "\t", "v": "\v",
                  '"': '"', "'": "'", "\\": "\\", "?": "?"}
HEX_DIGITS = "0123456789abcdefABCDEF"


def ini_unescape(raw):
    """The value of one Qt INI line, for a value that is a single string."""
    out = []
    i = 0
    while i < len(raw):
        ch = raw[i]
        i += 1
        if ch == '"':
            continue
        if ch != "\\" or i >= len(raw):
            out.append(ch)
            continue
        code = raw[i]
        i += 1
        if code in SIMPLE_ESCAPES:
            out.append(SIMPLE_ESCAPES[code])
        elif code == "x":
            start = i
            while i < len(raw) and raw[i] in HEX_DIGITS:
                i += 1
            out.append(chr(int(raw[start:i], 16)))
        elif code in "01234567":
            start = i - 1
            while i < len(raw) and raw[i] in "01234567" and i - start < 3:
                i += 1
            out.append(chr(int(raw[start:i], 8)))
        else:
            out.append(code)
    text = "".join(out)
    return text[1:] if text.startswith("@@") else text


def unscramble(text):
    codes = []
    for position, ch in enumerate(text):
        value = ord(ch) - ord(KEY[position % len(KEY)])
        codes.append(value + 255 if value < 1 else value)
    return bytes(codes).decode("utf-8")


def settings_file_lines(config_home):
    """The lines of the settings files below `config_home`. The program may be saving while this
    reads: its lock and temporary files come and go, and only the renamed-into-place file counts."""
    for root, _, files in os.walk(config_home):
        for name in files:
            if not name.endswith((".ini", ".conf")):
                continue
            try:
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    lines = f.read().splitlines()
            except FileNotFoundError:
                continue
            yield from lines


def read_raw_value(config_home, key, section="Stampwell"):
    current = None
    for line in settings_file_lines(config_home):
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1]
        elif current == section and line.startswith(key + "="):
            return line[len(key) + 1:]
    return None


def stored_value(config_home, key):
    """The text stored under `key`, or None when there is none."""
    raw = read_raw_value(config_home, key)
    return None if raw is None else ini_unescape(raw)


def recorded_samples(config_home):
    """The recorded sample paths, or None when no record was written."""
    scrambled = stored_value(config_home, "Snapshot")
    if scrambled is None:
        return None
    plain = unscramble(scrambled)
    return plain.split("|") if plain else []
