#!/usr/bin/python3
"""Reads documents written by the codec back with psd-tools, an independent reader.

Argument: a job file, one JSON object per line:
  {"original": path, "output": path, "left": l, "top": t, "right": r, "bottom": b,
   "expected_layer": path of the new layer's expected channels (stored bytes, channels -1, 0..n-1),
   "expected_merged": path of the expected merged channels (stored bytes) or null,
   "added": number of records added (2 for a flat document)}
A job with "kind": "new" describes a whole new document instead: its records bottom to top
({"name", "bounds", "opacity", "visible", "divider", "expected": path of stored channels or null}),
"expected_merged" and the "selected" record.
Prints one line per job and exits with 1 if any job fails.
"""
import json
import struct
import sys

from psd_tools import PSDImage
from psd_tools.constants import Resource, Tag


def layer_container(psd):
    """The structure holding the layer records: the layer info, or a global Lr16/Lr32 block."""
    section = psd._record.layer_and_mask_information
    info = section.layer_info
    if info is None or not info.layer_records:
        # 16- and 32-bit documents keep their layers in a global block instead
        for tag in (Tag.LAYER_16, Tag.LAYER_32):
            if section.tagged_blocks is not None and tag in section.tagged_blocks:
                info = section.tagged_blocks.get_data(tag)
    return info


def records(psd):
    """Every layer record as psd-tools reads it, bottom to top."""
    info = layer_container(psd)
    if info is None or info.layer_records is None:
        return []
    return list(zip(info.layer_records, info.channel_image_data))


def transparency_by_count(psd):
    """A negative record count says the merged image's first extra channel is its transparency."""
    info = layer_container(psd)
    return info is not None and info.layer_count is not None and info.layer_count < 0


def layer_id(record):
    if record.tagged_blocks is None or Tag.LAYER_ID not in record.tagged_blocks:
        return None
    return int(record.tagged_blocks.get_data(Tag.LAYER_ID))


def resources(psd):
    return {int(key): block.data for key, block in psd._record.image_resources.items()}  # Resource ids are ints


def resource_problem(original, output, before, after, index):
    """The resources that follow the record list, as the codec's own checks see them."""
    was, now = resources(original), resources(output)
    for rid, entry in ((Resource.LAYER_GROUP_INFO, 0), (Resource.LAYER_GROUPS_ENABLED_ID, 1)):
        if rid in was and len(was[rid]) == len(before):
            if len(now[rid]) != len(after) or now[rid][index] != entry:
                return "resource %s does not follow the records" % rid.name
    if Resource.IDS_SEED_NUMBER in was:
        seed = int(now[Resource.IDS_SEED_NUMBER])
        ids = [i for i in (layer_id(r) for r, _ in after) if i is not None]
        if any(i > seed for i in ids) or layer_id(after[index][0]) != seed:
            return "layer id seed %d does not cover the ids or name the new layer" % seed
    if Resource.THUMBNAIL_RESOURCE in was:
        old, new = was[Resource.THUMBNAIL_RESOURCE], now[Resource.THUMBNAIL_RESOURCE]
        if (old.width, old.height) != (new.width, new.height):
            return "thumbnail size changed"
    return None


def length_problem(path):
    """Each section's length field leads exactly to the next one, and the merged image to the end."""
    data = open(path, "rb").read()
    psb = struct.unpack(">H", data[4:6])[0] == 2
    channels, height, width, depth = struct.unpack(">HIIH", data[12:24])
    at = 26
    at += 4 + struct.unpack(">I", data[at:at + 4])[0]  # colour mode data
    at += 4 + struct.unpack(">I", data[at:at + 4])[0]  # image resources
    at += 8 + struct.unpack(">Q", data[at:at + 8])[0] if psb else 4 + struct.unpack(">I", data[at:at + 4])[0]
    compression = struct.unpack(">H", data[at:at + 2])[0]
    rows = channels * height
    if compression == 0:
        end = at + 2 + rows * ((width * depth + 7) // 8)
    elif compression == 1:
        width_of_count = 4 if psb else 2
        counts = struct.unpack(">%d%s" % (rows, "I" if psb else "H"), data[at + 2:at + 2 + rows * width_of_count])
        end = at + 2 + rows * width_of_count + sum(counts)
    else:
        return None  # a deflate stream ends where it ends; the pixel comparison covers it
    if end != len(data):
        return "the sections end at byte %d, the file at %d" % (end, len(data))
    return None


def record_name(record):
    for key, block in record.tagged_blocks.items():
        if getattr(key, "value", key) in (b"luni", "luni") or str(key).endswith("UNICODE_LAYER_NAME"):
            return str(getattr(block.data, "value", block.data)).rstrip("\x00")
    return record.name


def describe(record, channels):
    return (record_name(record), record.top, record.left, record.bottom, record.right,
            [(c.id, ch.compression, bytes(ch.data)) for c, ch in zip(record.channel_info, channels)])


def check(job):
    original = PSDImage.open(job["original"])
    output = PSDImage.open(job["output"])
    before = records(original)
    after = records(output)
    added = job["added"]
    if len(after) != len(before) + added:
        return "expected %d records, found %d" % (len(before) + added, len(after))
    new_index = job["index"]
    record, channels = after[new_index]
    if record_name(record) != "Watermark" or record.name != "Watermark":
        return "record %d is named %r / %r" % (new_index, record_name(record), record.name)
    bounds = (record.top, record.left, record.bottom, record.right)
    wanted = (job["top"], job["left"], job["bottom"], job["right"])
    if bounds != wanted:
        return "watermark bounds %s, expected %s" % (bounds, wanted)
    header = output._record.header
    width, height = job["right"] - job["left"], job["bottom"] - job["top"]
    decoded = b"".join(ch.get_data(width, height, header.depth, header.version) for ch in channels)
    with open(job["expected_layer"], "rb") as f:
        if decoded != f.read():
            return "watermark pixels differ"
    kept = [describe(r, c) for i, (r, c) in enumerate(after) if not (new_index - added < i <= new_index)]
    if added == 2:  # the synthesized Background must hold the original picture
        background, bg_channels = after[0]
        merged = original._record.image_data.get_data(original._record.header)
        for k, ch in enumerate(bg_channels):
            data = ch.get_data(header.width, header.height, header.depth, header.version)
            if data != merged[k]:
                return "background channel %d differs from the original picture" % k
    if kept != [describe(r, c) for r, c in before]:
        return "an existing record or its channel data changed"
    if transparency_by_count(output) != transparency_by_count(original):
        return "the sign of the record count changed (merged transparency)"
    problem = resource_problem(original, output, before, after, new_index) or length_problem(job["output"])
    if problem:
        return problem
    if job["expected_merged"] is None:
        return None
    merged = b"".join(output._record.image_data.get_data(output._record.header))
    with open(job["expected_merged"], "rb") as f:
        if merged != f.read():
            return "merged image differs from the expected blend"
    if output.thumbnail() is None and original.thumbnail() is not None:
        return "thumbnail lost"
    return None


def check_new(job):
    output = PSDImage.open(job["output"])
    after = records(output)
    if len(after) != len(job["records"]):
        return "expected %d records, found %d" % (len(job["records"]), len(after))
    if not transparency_by_count(output):
        return "the record count does not say the merged image has transparency"
    header = output._record.header
    for index, ((record, channels), want) in enumerate(zip(after, job["records"])):
        if want["divider"]:
            continue
        seen = (record_name(record), record.opacity, record.flags.visible)
        if seen != (want["name"], want["opacity"], want["visible"]):
            return "record %d reads as %r, expected %r" % (index, seen, (want["name"], want["opacity"], want["visible"]))
        if want["expected"] is None:
            continue
        bounds = [record.top, record.left, record.bottom, record.right]
        if bounds != want["bounds"]:
            return "record %d bounds %s, expected %s" % (index, bounds, want["bounds"])
        width, height = record.right - record.left, record.bottom - record.top
        decoded = b"".join(ch.get_data(width, height, header.depth, header.version) for ch in channels)
        with open(want["expected"], "rb") as f:
            if decoded != f.read():
                return "record %d pixels differ" % index
    merged = b"".join(output._record.image_data.get_data(header))
    with open(job["expected_merged"], "rb") as f:
        if merged != f.read():
            return "merged image differs"
    if int(resources(output).get(Resource.LAYER_STATE_INFO, -1)) != job["selected"]:
        return "the selected record is not %d" % job["selected"]
    return length_problem(job["output"])


def main():
    failures = 0
    with open(sys.argv[1]) as jobs:
        for line in jobs:
            job = json.loads(line)
            try:
                problem = check_new(job) if job.get("kind") == "new" else check(job)
            except Exception as error:  # the independent reader's own refusal is a failure here
                problem = "psd-tools: %s: %s" % (type(error).__name__, error)
            if problem:
                failures += 1
                print("FAIL", job["output"], problem)
            else:
                print("OK  ", job["output"], "(merged image not compared: placeholder)" if job["expected_merged"] is None else "")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
