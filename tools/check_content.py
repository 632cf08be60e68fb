#!/usr/bin/env python3
"""check_content.py --root CONTENT_ROOT [--no-tables] [--pending FILE] SOURCE_DIR...: every piece of content
the code names must exist in the content root, so a missing picture, sound, table or text fails the build's
tests instead of showing up in the game as a magenta square, silence or a blank dialog.

What counts as named, in the C++ string literals of the sources (comments are ignored) and in the strings
of the data tables under kanu/:
- a file name ending in one of CONTENT_SUFFIXES: it must resolve the way the game's search paths resolve
  it (static/, then kanu/, then the root itself), after the asset prefix the sound system adds
  ("file:///android_asset/") is dropped, or be a frame of a packed sheet (a .plist with "frames");
- a text key ("b_" or "m_" and a number): it must be a key of the "Text" object of kanu/text.json;
- a path with no suffix whose first folder is one of the content's ("kanu/lookup", "Fly/Fly"): a table
  that must exist as it stands, or a skeleton, whose .json and .txt atlas must both exist;
- a name with a printf format ("sounds/sad_%d.mp3", "m_%d"): FORMAT_RULES says which values the game
  fills in, and each name so built is checked as above; a format without a rule fails, so a new one
  cannot slip past.
Names the game builds from table values (a food id into "food/<id>.png") come from RUNTIME_NAME_RULES.
"""
import argparse
import json
import os
import plistlib
import re
import sys
import xml.parsers.expat

CONTENT_SUFFIXES = (".png", ".jpg", ".plist", ".fnt", ".ttf", ".json", ".mp3", ".wav", ".atlas", ".txt")
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".inl")
SEARCH_FOLDERS = ("static", "kanu", "")
ASSET_PREFIX = "file:///android_asset/"
PRINTF_FORMAT = re.compile(r"%[-+ #0]*\d*(\.\d+)?[a-zA-Z]")
TEXT_KEY = re.compile(r"^[bm]_\d+$")
TEXT_KEY_FORMAT = re.compile(r"^[bm]_%d$")
BARE_PATH = re.compile(r"^[A-Za-z][\w-]*(/[\w-]+)+$")
TEXT_TABLE = "kanu/text.json"
SKELETON_PARTS = (".json", ".txt")

def lookup_entries(table, section):
    """The records of a lookup section, which may be an object of records or an array of them."""
    records = table.get(section) if isinstance(table, dict) else None
    if isinstance(records, dict):
        records = list(records.values())
    if not isinstance(records, list):
        return []
    return [r for r in records if isinstance(r, dict) and isinstance(r.get("id"), int)]


def food_pictures(table):
    """FoodVO::getPicturePath: every food and potion shows "food/<id>.png"."""
    return ["food/%d.png" % r["id"] for r in lookup_entries(table, "food")]


def room_item_pictures(table):
    """ItemRoomVO::getFilePath and getFilePathPNG: the id goes after the first "/" of the resource; a still
    item is "room/<name>.<format>", an animated one the skeleton "room/<name>" (its .json and .txt atlas)
    and its still .png."""
    names = []
    for r in lookup_entries(table, "item"):
        resource = r.get("resId", "null")
        if not isinstance(resource, str) or resource == "null":
            names.append("room/null.png")
            continue
        slash = resource.find("/") + 1
        name = "room/" + resource[:slash] + str(r["id"]) + resource[slash:]
        if r.get("anim", 0):
            names.extend([name + ".json", name + ".txt", name + ".png"])
        else:
            names.append("%s.%s" % (name, r.get("format", "png")))
    return names


# (table file under kanu/, function(parsed table) -> iterable of names): names the game builds from table
# values. A table named here is read even when its file name has no ".json".
RUNTIME_NAME_RULES = [("lookup", food_pictures), ("lookup", room_item_pictures)]


def pet_records(root):
    """The pet records of kanu/transform.json (none when it cannot be read: its own check reports that)."""
    try:
        with open(os.path.join(root, "kanu", "transform.json"), encoding="utf-8") as f:
            records = json.load(f)
    except (OSError, ValueError):
        return []
    return [r for r in records if isinstance(r, dict) and isinstance(r.get("id"), int)] \
        if isinstance(records, list) else []


def room_item_sounds(root):
    """The sounds the lookup's room items name (none when it cannot be read: its own check reports that)."""
    try:
        with open(os.path.join(root, "kanu", "lookup"), encoding="utf-8") as f:
            table = json.load(f)
    except (OSError, ValueError):
        return []
    sounds = {r.get("sound") for r in lookup_entries(table, "item")}
    return sorted(sound for sound in sounds if isinstance(sound, str) and sound)


# printf format named in the code -> function(content root) -> the values the game fills in.
FORMAT_RULES = {
    # Kuvo::createSkeleton: the skeleton by the pet's type (2000 + n), the atlas by its id.
    "Pet_Skeleton/pet%d.json": lambda root: [r.get("type", 0) % 2000 for r in pet_records(root)],
    "Pet_Skeleton/pet%d.txt": lambda root: [r["id"] for r in pet_records(root)],
    # The pet cards' standing figure, by the pet's type too.
    "Pet_Skeleton/preview%d.json": lambda root: [r.get("type", 0) % 2000 for r in pet_records(root)],
    # TranformLayout: the egg a pet hatches from, by its "eggID".
    "Pet_Skeleton/egg%d.json": lambda root: [r.get("eggID", 0) for r in pet_records(root)],
    "Pet_Skeleton/egg%d.txt": lambda root: [r.get("eggID", 0) for r in pet_records(root)],
    "Pet_Skeleton/egg%d.png": lambda root: [r.get("eggID", 0) for r in pet_records(root)],
    # st_SoundPath: the pet's happy and sad voices.
    "sounds/happy_lv123_%d.mp3": lambda root: range(1, 5),
    "sounds/sad_%d.mp3": lambda root: range(1, 7),
    # st_SoundPath::roomItem: a room item's own sound, by its record's "sound".
    "sounds/%s.mp3": room_item_sounds,
    # StatusProgress: the icon of need n is n + 1, for the four gauges of the status bar.
    "static/all_gui/icon_progess%d.png": lambda root: range(1, 5),
    # BoothView: a booth's title by its category's index, the category number less 1000 (0 to 5).
    "all_gui/shop/title_%d.png": lambda root: range(0, 6),
    # TrashItem: the picture of a piece of trash by its type, 0 to 4.
    "all_gui/trash/trash_%d.png": lambda root: range(0, 5),
}


def string_literals(text):
    """Yields (line number, literal body) for the C++ string literals of text, skipping comments and
    character literals."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == "'":
            i += 1
            while i < n and text[i] != "'" and text[i] != "\n":
                i += 2 if text[i] == "\\" else 1
            i += 1
        elif c == '"':
            start, i = i + 1, i + 1
            while i < n and text[i] != '"' and text[i] != "\n":
                i += 2 if text[i] == "\\" else 1
            yield line, text[start:i]
            i += 1
        else:
            i += 1


def is_content_name(name):
    """A file name with one of the content suffixes (inner spaces are allowed: "all_gui/toa sang.png").

    A name that starts with "/" is a path of the machine or the tail of a path built at run time (a folder
    plus "/name.png"), not a name the search paths resolve, except the phone's external folder."""
    if name.startswith("/") and not name.startswith("/sdcard/"):
        return False
    return name.lower().endswith(CONTENT_SUFFIXES) and name == name.strip() and not name.startswith(".")


def is_bare_path(root, name):
    """A path with no suffix ("kanu/lookup", "Fly/Fly") whose first folder is a folder of the content."""
    if not BARE_PATH.match(name):
        return False
    first = name.split("/", 1)[0]
    return any(os.path.isdir(os.path.join(root, folder, first)) for folder in SEARCH_FOLDERS)


def classify(root, name):
    """What kind of content name a literal is: "text", "format", "file", "bare", or None."""
    if TEXT_KEY.match(name):
        return "text"
    if TEXT_KEY_FORMAT.match(name) or (is_content_name(name) and PRINTF_FORMAT.search(name)):
        return "format"
    if is_content_name(name):
        return "file"
    if is_bare_path(root, name):
        return "bare"
    return None


def literal_names(source_dirs, root="", rules=None):
    """(file, line, kind, name) for every content name the sources write, formats expanded by rules."""
    rules = FORMAT_RULES if rules is None else rules
    for folder in source_dirs:
        for base, _, files in os.walk(folder):
            for file_name in sorted(files):
                if not file_name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(base, file_name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for line, name in string_literals(text):
                    kind = classify(root, name)
                    if kind != "format":
                        if kind:
                            yield path, line, kind, name
                    elif name not in rules:
                        yield path, line, "unruled", name
                    else:
                        for value in rules[name](root):
                            built = name % value
                            yield path, line, classify(root, built) or "file", built


def table_names(root):
    """(table, 0, kind, name) for the names the data tables give: plain strings that are content names or
    text keys, plus whatever RUNTIME_NAME_RULES build."""
    tables = os.path.join(root, "kanu")
    for base, _, files in os.walk(tables):
        for file_name in sorted(files):
            path = os.path.join(base, file_name)
            ruled = os.path.relpath(path, tables) in {rule_table for rule_table, _ in RUNTIME_NAME_RULES}
            if not file_name.endswith(".json") and not ruled:
                continue
            try:
                with open(path, encoding="utf-8") as f:
                    table = json.load(f)
            except (OSError, ValueError) as error:
                yield path, 0, "file", "<unreadable table: %s>" % error
                continue
            stack = [table]
            while stack:
                value = stack.pop()
                if isinstance(value, dict):
                    stack.extend(value.values())
                elif isinstance(value, list):
                    stack.extend(value)
                elif isinstance(value, str) and is_content_name(value) and not PRINTF_FORMAT.search(value):
                    yield path, 0, "file", value
                elif isinstance(value, str) and TEXT_KEY.match(value) and file_name != "text.json":
                    yield path, 0, "text", value
            for rule_table, build in RUNTIME_NAME_RULES:
                if os.path.relpath(path, tables) == rule_table:
                    for name in build(table):
                        yield path, 0, "file", name


def resolve(root, name):
    """The file the game would open for name, or None."""
    if name.startswith(ASSET_PREFIX):
        name = name[len(ASSET_PREFIX):]
    if os.path.isabs(name) or ".." in name.split("/"):
        return None
    for folder in SEARCH_FOLDERS:
        candidate = os.path.join(root, folder, name)
        if os.path.isfile(candidate):
            return candidate
    return None


def sheet_frames(root):
    """The frame names of every packed sheet in the content root: the game finds a frame by its name alone
    once the sheet is loaded. Particle plists and plists that cannot be read have none."""
    frames = set()
    for base, _, files in os.walk(root):
        for file_name in files:
            if not file_name.endswith(".plist"):
                continue
            try:
                with open(os.path.join(base, file_name), "rb") as f:
                    sheet = plistlib.load(f)
            except (OSError, ValueError, plistlib.InvalidFileException, xml.parsers.expat.ExpatError):
                continue
            if isinstance(sheet, dict) and isinstance(sheet.get("frames"), dict):
                frames.update(sheet["frames"])
    return frames


def resolve_bare(root, name):
    """A table as it stands, or a skeleton whose every part exists."""
    return resolve(root, name) is not None or all(resolve(root, name + part) for part in SKELETON_PARTS)


def text_keys(root):
    """The keys of the text table and those written in it more than once (the game reads only one of
    them, so two screens that took the same key show one's text), or (None, []) when it cannot be read."""
    doubled = []

    def keep_doubles(pairs):
        keys = [key for key, _ in pairs]
        doubled.extend(sorted({key for key in keys if keys.count(key) > 1}))
        return dict(pairs)

    try:
        with open(os.path.join(root, TEXT_TABLE), encoding="utf-8") as f:
            table = json.load(f, object_pairs_hook=keep_doubles).get("Text")
    except (OSError, ValueError, AttributeError):
        return None, []
    return (set(table), doubled) if isinstance(table, dict) else (None, [])


def read_pending(path):
    """Names whose content is scheduled but not made yet: one a line, '#' starts a comment."""
    if not path:
        return set()
    with open(path, encoding="utf-8") as f:
        return {line.split("#")[0].strip() for line in f} - {""}


def check(root, source_dirs, with_tables=True, out=sys.stdout, pending=frozenset(), rules=None):
    """Prints one line per missing name; returns the number of failures. A missing name on the pending list
    is reported but does not fail; a pending name that now exists does, so the list only shrinks."""
    names = list(literal_names(source_dirs, root, rules))
    if with_tables:
        names.extend(table_names(root))
    texts, doubled = text_keys(root)
    frames = sheet_frames(root)
    missing = waiting = 0
    for key in doubled:
        out.write('%s: text "%s" is written more than once\n' % (TEXT_TABLE, key))
        missing += 1
    for path, line, kind, name in names:
        where = "%s:%d" % (path, line) if line else path
        if kind == "text":
            found = texts is not None and name in texts
            problem = 'text "%s" is not in %s' % (name, TEXT_TABLE if texts is not None else
                                                    "the text table, which cannot be read")
        elif kind == "bare":
            found = resolve_bare(root, name)
            problem = '"%s" is neither a table nor a skeleton (%s) in the content root %s' % (
                name, " and ".join(SKELETON_PARTS), root)
        elif kind == "unruled":
            found = False
            problem = '"%s" is built at run time, and no rule in FORMAT_RULES says from what' % name
        else:
            found = resolve(root, name) is not None or name in frames
            problem = '"%s" not found in static/, kanu/, the content root %s or its sheets' % (name, root)
        if found:
            continue
        if name in pending:
            out.write('%s: "%s" pending\n' % (where, name))
            waiting += 1
        else:
            out.write("%s: %s\n" % (where, problem))
            missing += 1
    stale = sorted(name for name in pending if resolve(root, name) is not None)
    for name in stale:
        out.write('"%s" exists now: take it off the pending list\n' % name)
    out.write("content check: %d names, %d missing, %d pending\n" % (len(names), missing, waiting))
    return missing + len(stale)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True, help="the content root (build/content)")
    parser.add_argument("--no-tables", action="store_true", help="do not walk the data tables")
    parser.add_argument("--pending", help="file of names scheduled but not made yet")
    parser.add_argument("sources", nargs="+", help="source folders to scan")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.root):
        sys.stderr.write("content check: no content root at %s\n" % args.root)
        return 1
    return 1 if check(args.root, args.sources, not args.no_tables, pending=read_pending(args.pending)) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
