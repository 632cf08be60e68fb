#!/usr/bin/env python3
"""check_content.py --root CONTENT_ROOT [--tables] SOURCE_DIR...: every content file the code opens by a
literal name must exist in the content root, so a missing picture fails the build's tests instead of showing
up as a magenta square in the game.

A literal counts as a content name when it ends in one of CONTENT_SUFFIXES. Literals with a printf format
(%d, %s) are names built at run time and are skipped here; comments are ignored. A name resolves the way the
game's search paths resolve it: static/, then kanu/, then the root itself; the asset prefix the sound system
adds ("file:///android_asset/") is dropped first.

Names built at run time from the data tables: table_names() is the hook. Today it collects every string in
the JSON tables under kanu/ that is itself a content name; patterns that build names from table values (a
food id into "food/%s.png") go into RUNTIME_NAME_RULES as (table, function) pairs.
"""
import argparse
import json
import os
import re
import sys

CONTENT_SUFFIXES = (".png", ".jpg", ".plist", ".fnt", ".ttf", ".json", ".mp3", ".wav", ".atlas")
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".inl")
SEARCH_FOLDERS = ("static", "kanu", "")
ASSET_PREFIX = "file:///android_asset/"
PRINTF_FORMAT = re.compile(r"%[-+ #0]*\d*(\.\d+)?[a-zA-Z]")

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
    item is "room/<name>.<format>", an animated one the skeleton "room/<name>" (its .json) and its .png."""
    names = []
    for r in lookup_entries(table, "item"):
        resource = r.get("resId", "null")
        if not isinstance(resource, str) or resource == "null":
            names.append("room/null.png")
            continue
        slash = resource.find("/") + 1
        name = "room/" + resource[:slash] + str(r["id"]) + resource[slash:]
        if r.get("anim", 0):
            names.extend([name + ".json", name + ".png"])
        else:
            names.append("%s.%s" % (name, r.get("format", "png")))
    return names


# (table file under kanu/, function(parsed table) -> iterable of names): names the game builds from table
# values. A table named here is read even when its file name has no ".json".
RUNTIME_NAME_RULES = [("lookup", food_pictures), ("lookup", room_item_pictures)]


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


def literal_names(source_dirs):
    """(file, line, name) for every content name written literally in the sources."""
    for folder in source_dirs:
        for base, _, files in os.walk(folder):
            for file_name in sorted(files):
                if not file_name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(base, file_name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for line, name in string_literals(text):
                    if is_content_name(name) and not PRINTF_FORMAT.search(name):
                        yield path, line, name


def table_names(root):
    """(table, 0, name) for the names the data tables give: plain strings that are content names, plus
    whatever RUNTIME_NAME_RULES build."""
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
                yield path, 0, "<unreadable table: %s>" % error
                continue
            stack = [table]
            while stack:
                value = stack.pop()
                if isinstance(value, dict):
                    stack.extend(value.values())
                elif isinstance(value, list):
                    stack.extend(value)
                elif isinstance(value, str) and is_content_name(value) and not PRINTF_FORMAT.search(value):
                    yield path, 0, value
            for rule_table, build in RUNTIME_NAME_RULES:
                if os.path.relpath(path, tables) == rule_table:
                    for name in build(table):
                        yield path, 0, name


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


def read_pending(path):
    """Names whose content is scheduled but not made yet: one a line, '#' starts a comment."""
    if not path:
        return set()
    with open(path, encoding="utf-8") as f:
        return {line.split("#")[0].strip() for line in f} - {""}


def check(root, source_dirs, with_tables=True, out=sys.stdout, pending=frozenset()):
    """Prints one line per missing name; returns the number of failures. A missing name on the pending list
    is reported but does not fail; a pending name that now exists does, so the list only shrinks."""
    names = list(literal_names(source_dirs))
    if with_tables:
        names.extend(table_names(root))
    missing = waiting = 0
    for path, line, name in names:
        if resolve(root, name) is None:
            where = "%s:%d" % (path, line) if line else path
            if name in pending:
                out.write('%s: "%s" pending\n' % (where, name))
                waiting += 1
            else:
                out.write('%s: "%s" not found in static/, kanu/ or the content root %s\n' % (where, name, root))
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
