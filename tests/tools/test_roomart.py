"""The room pictures' generator: every look draws, at its kind's size, and the animated television's skeleton
and atlas agree with each other."""
import importlib.util
import json
import os
import unittest
import xml.etree.ElementTree as ElementTree

TOOLS = os.environ.get("GLIMBO_TOOLS", os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
LOOKS = os.path.join(TOOLS, "..", "content", "rooms", "furniture.json")


def load_roomart():
    spec = importlib.util.spec_from_file_location("roomart", os.path.join(TOOLS, "roomart", "__main__.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class RoomArtTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.roomart = load_roomart()
        with open(LOOKS, encoding="utf-8") as fh:
            cls.looks = json.load(fh)

    def test_every_look_draws_a_picture_of_its_kinds_size(self):
        for name, look in self.looks["items"].items():
            with self.subTest(name=name):
                svg = ElementTree.fromstring(self.roomart.draw(self.looks, name).text())
                self.assertEqual([int(svg.get("width")), int(svg.get("height"))], self.looks["sizes"][look["kind"]])
                self.assertGreater(len(list(svg.iter())), 5, "an empty picture")

    def test_the_animated_set_has_idle_and_tap_on_regions_of_its_page(self):
        television = self.roomart.television
        animated = [name for name, look in self.looks["items"].items() if look.get("animated")]
        self.assertTrue(animated)
        for name in animated:
            with self.subTest(name=name):
                look = dict(self.looks["items"][name], name=name)
                w, h = self.looks["sizes"][look["kind"]]
                page, skeleton, atlas = television.skeleton(look, w, h, "page.png")
                self.assertEqual(set(skeleton["animations"]), {"idle", "tap"})
                lines = atlas.strip().split("\n")
                self.assertEqual(lines[0], "page.png")
                page_w, page_h = (int(v) for v in lines[1].split(":")[1].split(","))
                regions = {}
                for i, line in enumerate(lines):
                    if not line.startswith(" ") and i > 4:
                        x, y = (int(v) for v in lines[i + 2].split(":")[1].split(","))
                        rw, rh = (int(v) for v in lines[i + 3].split(":")[1].split(","))
                        self.assertLessEqual(x + rw, page_w, line)
                        self.assertLessEqual(y + rh, page_h, line)
                        regions[line] = (rw, rh)
                slots = {s["name"] for s in skeleton["slots"]}
                for slot, attachments in skeleton["skins"]["default"].items():
                    self.assertIn(slot, slots)
                    for attachment, box in attachments.items():
                        self.assertEqual((box["width"], box["height"]), regions[attachment], attachment)
                keyed = {k["name"] for a in skeleton["animations"].values() for s in a.get("slots", {}).values()
                         for k in s.get("attachment", [])}
                self.assertTrue(keyed <= set(regions), keyed - set(regions))


if __name__ == "__main__":
    unittest.main()
