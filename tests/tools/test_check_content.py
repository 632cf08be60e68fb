"""The content check: names the code opens must resolve in the content root as the game resolves them."""
import io
import json
import os
import sys
import tempfile
import unittest
import wave
import struct

sys.path.insert(0, os.environ.get("GLIMBO_TOOLS", os.path.join(os.path.dirname(__file__), "..", "..", "tools")))
import check_content  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
ROOT = os.path.join(FIXTURES, "root")


def run_check(source_dir, with_tables=False, root=ROOT):
    out = io.StringIO()
    missing = check_content.check(root, [source_dir], with_tables, out)
    return missing, out.getvalue()


class CheckerTest(unittest.TestCase):
    def test_sources_naming_only_existing_files_pass(self):
        missing, report = run_check(os.path.join(FIXTURES, "src_ok"))
        self.assertEqual(missing, 0, report)
        self.assertIn("content check: 5 names, 0 missing, 0 pending", report)  # formats, comments and prose skipped

    def test_a_missing_picture_fails_and_is_named_with_its_line(self):
        missing, report = run_check(os.path.join(FIXTURES, "src_missing"))
        self.assertEqual(missing, 1)
        self.assertRegex(report, r'Screen\.cpp:5: "all_gui/btn_missing\.png" not found')
        self.assertNotIn("btn_2.png", report)

    def test_pending_names_do_not_fail_until_they_exist(self):
        out = io.StringIO()
        source = os.path.join(FIXTURES, "src_missing")
        self.assertEqual(check_content.check(ROOT, [source], False, out, {"all_gui/btn_missing.png"}), 0)
        self.assertIn('"all_gui/btn_missing.png" pending', out.getvalue())
        out = io.StringIO()
        self.assertEqual(check_content.check(ROOT, [source], False, out,
                                             {"all_gui/btn_missing.png", "all_gui/btn_2.png"}), 1)
        self.assertIn('"all_gui/btn_2.png" exists now', out.getvalue())

    def test_command_line_exit_code(self):
        self.assertEqual(check_content.main(["--root", ROOT, "--no-tables", os.path.join(FIXTURES, "src_ok")]), 0)
        self.assertEqual(check_content.main(["--root", ROOT, "--no-tables", os.path.join(FIXTURES, "src_missing")]), 1)
        self.assertEqual(check_content.main(["--root", os.path.join(FIXTURES, "nowhere"), FIXTURES]), 1)

    def test_resolution_follows_the_search_order(self):
        cases = [
            ("all_gui/btn_2.png", os.path.join(ROOT, "static", "all_gui", "btn_2.png")),
            ("questfinal.json", os.path.join(ROOT, "kanu", "questfinal.json")),
            ("sounds/button.mp3", os.path.join(ROOT, "sounds", "button.mp3")),
            ("file:///android_asset/sounds/button.mp3", os.path.join(ROOT, "sounds", "button.mp3")),
            ("all_gui/nothing.png", None),
            ("../root/static/all_gui/btn_2.png", None),  # never leaves the content root
            ("/etc/passwd.json", None),
        ]
        for name, expected in cases:
            with self.subTest(name=name):
                self.assertEqual(check_content.resolve(ROOT, name), expected)

    def test_frames_of_packed_sheets_resolve_but_a_particle_texture_does_not(self):
        sheet = ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>frames</key><dict>'
                 '<key>g11_cloud_1.png</key><dict><key>frame</key><string>{{2,2},{72,64}}</string></dict>'
                 '</dict></dict></plist>')
        particle = ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
                    '<key>textureFileName</key><string>tail.png</string></dict></plist>')
        with tempfile.TemporaryDirectory() as work:
            root, sources = os.path.join(work, "root"), os.path.join(work, "src")
            os.makedirs(os.path.join(root, "static", "game"))
            os.makedirs(sources)
            for name, text in (("clouds.plist", sheet), ("tail.plist", particle), ("broken.plist", "<plist")):
                with open(os.path.join(root, "static", "game", name), "w") as f:
                    f.write(text)
            with open(os.path.join(sources, "Screen.cpp"), "w") as f:
                f.write('a("g11_cloud_1.png");\nb("g11_cloud_9.png");\nc("tail.png");\n')
            missing, report = run_check(sources, root=root)
        self.assertEqual(missing, 2, report)
        self.assertIn('Screen.cpp:2: "g11_cloud_9.png" not found', report)
        self.assertIn('Screen.cpp:3: "tail.png" not found', report)

    def test_string_literals_skip_comments_and_keep_line_numbers(self):
        text = 'a("x.png"); // "c.png"\n/* "d.png"\n */ b("e\\"f.png");\nchar q = \'"\'; c("g.png");'
        self.assertEqual(list(check_content.string_literals(text)), [(1, "x.png"), (3, 'e\\"f.png'), (4, "g.png")])

    def test_names_in_the_data_tables_are_checked(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "kanu"))
            os.makedirs(os.path.join(root, "static", "food"))
            open(os.path.join(root, "static", "food", "cake.png"), "w").close()
            with open(os.path.join(root, "kanu", "food.json"), "w") as f:
                f.write('{"items": [{"png": "food/cake.png"}, {"png": "food/pie.png", "name": "Pie"}]}')
            missing, report = run_check(os.path.join(FIXTURES, "src_ok"), with_tables=True, root=root)
            self.assertEqual(missing, 6, report)  # the five fixture names are absent here, and the pie
            self.assertIn('"food/pie.png" not found', report)
            self.assertNotIn('"food/cake.png" not found', report)

    def test_room_items_name_their_pictures_skeletons_and_sounds(self):
        table = {"item": {
            "2200": {"id": 2200, "resId": "hall/_sofa", "format": "png", "sound": "sofa"},
            "2503": {"id": 2503, "resId": "hall/_tv", "anim": 1, "sound": "tv"},
            "4000": {"id": 4000, "resId": "null", "sound": ""},
            "2201": {"id": 2201, "resId": "hall/_sofa", "format": "png", "sound": "sofa"}}}
        self.assertEqual(check_content.room_item_pictures(table),
                         ["room/hall/2200_sofa.png", "room/hall/2503_tv.json", "room/hall/2503_tv.txt",
                          "room/hall/2503_tv.png", "room/null.png", "room/hall/2201_sofa.png"])
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "kanu"))
            with open(os.path.join(root, "kanu", "lookup"), "w") as f:
                json.dump(table, f)
            self.assertEqual(check_content.FORMAT_RULES["sounds/%s.mp3"](root), ["sofa", "tv"])


class NamedContentTest(unittest.TestCase):
    """Text keys, tables and skeletons named without a suffix, and names built from a printf format."""

    def check_source(self, source, files, rules=None, with_tables=False):
        """Checks one source file against a content root holding `files` (path -> text)."""
        with tempfile.TemporaryDirectory() as work:
            root, sources = os.path.join(work, "root"), os.path.join(work, "src")
            for name, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "w") as f:
                    f.write(text)
            os.makedirs(sources)
            with open(os.path.join(sources, "Screen.cpp"), "w") as f:
                f.write(source)
            out = io.StringIO()
            missing = check_content.check(root, [sources], with_tables, out, rules=rules or {})
            return missing, out.getvalue()

    TEXTS = {"kanu/text.json": '{"Text": {"m_1": "Hi", "b_2": "Ok", "m_300": "Nibby"}}'}

    def test_each_kind_of_name_resolves_or_is_reported(self):
        cases = [
            ("text keys", 'a("m_1"); b("b_2");\nc("m_69"); d("m_1x"); e("xm_1");', self.TEXTS, {},
             ['Screen.cpp:2: text "m_69" is not in kanu/text.json']),
            ("an unreadable text table", 'a("m_1");', {"kanu/text.json": "{"}, {},
             ['Screen.cpp:1: text "m_1" is not in the text table, which cannot be read']),
            ("a text key written twice", 'a("m_1");', {"kanu/text.json": '{"Text": {"m_1": "Hi", "m_1": "Bye"}}'}, {},
             ['kanu/text.json: text "m_1" is written more than once']),
            ("tables and skeletons",
             'a("kanu/lookup"); b("Fly/Fly");\nc("Fly/Bee");\nd("kanu/nothing"); e("h/2"); f("https://x.org/a");',
             {"kanu/lookup": "{}", "static/Fly/Fly.json": "{}", "static/Fly/Fly.txt": "", "static/Fly/Bee.json": "{}"},
             {}, ['Screen.cpp:2: "Fly/Bee" is neither a table nor a skeleton',
                  'Screen.cpp:3: "kanu/nothing" is neither a table nor a skeleton']),
            ("formats", 'a("sounds/sad_%d.mp3");\nb("m_%d");\nc("all_gui/title_%d.png");',
             dict(self.TEXTS, **{"sounds/sad_1.mp3": ""}),
             {"sounds/sad_%d.mp3": lambda root: range(1, 3), "m_%d": lambda root: [1, 2]},
             ['Screen.cpp:1: "sounds/sad_2.mp3" not found', 'Screen.cpp:2: text "m_2" is not in',
              'Screen.cpp:3: "all_gui/title_%d.png" is built at run time, and no rule']),
        ]
        for name, source, files, rules, problems in cases:
            with self.subTest(name):
                missing, report = self.check_source(source, files, rules)
                self.assertEqual(missing, len(problems), report)
                for problem in problems:
                    self.assertIn(problem, report)

    def test_text_keys_in_the_data_tables_are_checked(self):
        files = dict(self.TEXTS, **{"kanu/transform.json": '[{"id": 0, "info": "m_300"}, {"id": 1, "info": "m_301"}]'})
        missing, report = self.check_source("", files, with_tables=True)
        self.assertEqual(missing, 1, report)
        self.assertIn('transform.json: text "m_301" is not in kanu/text.json', report)

    def test_the_pet_skeletons_are_named_by_each_pets_type_and_atlas_by_its_id(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "kanu"))
            with open(os.path.join(root, "kanu", "transform.json"), "w") as f:
                f.write('[{"id": 0, "type": 2000}, {"id": 3, "type": 2001}, {"name": "no id"}]')
            rules = check_content.FORMAT_RULES
            self.assertEqual(list(rules["Pet_Skeleton/pet%d.json"](root)), [0, 1])
            self.assertEqual(list(rules["Pet_Skeleton/pet%d.txt"](root)), [0, 3])


class BuiltSoundsTest(unittest.TestCase):
    """Every synthesised sound stays below full scale and has no click at its ends: a one-shot starts and
    ends near silence, a loop's last sample runs smoothly into its first."""

    def test_sounds_are_clean(self):
        work = os.environ.get("GLIMBO_SOUND_WORK")
        if not work or not os.path.isdir(work):
            self.skipTest("no built sounds (run inside the build's ctest)")
        checked = 0
        for base, _, files in os.walk(work):
            for name in files:
                if not name.endswith(".wav"):
                    continue
                with wave.open(os.path.join(base, name)) as w:
                    frames = w.readframes(w.getnframes())
                samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
                with self.subTest(sound=name):
                    self.assertGreater(len(samples), 100)
                    peak = max(abs(s) for s in samples) / 32768
                    self.assertLess(peak, 0.95)
                    self.assertGreater(peak, 0.2)  # not silent
                    silent_ends = max(abs(samples[0]), abs(samples[-1])) / 32768 < 0.05
                    smooth_wrap = abs(samples[0] - samples[-1]) / 32768 < 0.02
                    self.assertTrue(silent_ends or smooth_wrap, (samples[0], samples[-1]))
                checked += 1
        self.assertGreater(checked, 0)


if __name__ == "__main__":
    unittest.main()
