#!/usr/bin/env python3
"""A coin purchase from the house's shop menu, with a store that says yes and with one that says no.

Usage: coin_shop.py GLIMBO_PROGRAM SCRIPTS_FOLDER [SHOTS_FOLDER]
(the pictures of both runs are left in SHOTS_FOLDER/coin_shop_approve and .../coin_shop_decline)
- the shop menu pops up over the darkened house with the banner advertisement asked for, and its coins
  button opens the coin shop;
- the second row asks first, and only "Ok" sends the purchase of pack 3 to the store, once;
- approved: save.db holds the 6,500 coins and the purchase flag, the counter counts them in on screen,
  and from then on no advertisement is asked for: neither the banner when the menu opens again nor the
  full-screen one on the third visit to decoration;
- declined: nothing is credited, the screen says so (a message of its own), and advertisements go on.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
from coins_kept import saved  # noqa: E402
from scenarios import run  # noqa: E402
import pngread  # noqa: E402

NOW = "2027-01-05T10:00:00Z"
START_COINS = 200
PACK_3_COINS = 6500
BUY = '{"functionName":2,"params":[3,"GLMB"]}'
BANNER_SHOWN = '{"functionName":26,"params":[true,1]}'
INTERSTITIAL = '{"functionName":25,"params":[]}'
# Design boxes (left, bottom, right, top): the coin shop's counter, the house away from the menu's
# buttons, and the message's text.
COUNTER = (250, 30, 470, 90)
HOUSE = (40, 500, 400, 900)
MESSAGE_TEXT = (100, 700, 620, 790)


def sent_lines(stderr):
    """The commands the game sent the host, in order."""
    return [line.split("host <- ", 1)[1] for line in stderr.splitlines() if "host <- " in line]


def mean(pixels):
    return sum(sum(p) for p in pixels) / (3 * len(pixels)) if pixels else 0


def play(program, script, shots, data, store):
    """One run from a new player's first start; its pictures go to `shots`, its save to `data`."""
    os.makedirs(shots, exist_ok=True)
    result = run(program, "--data-dir", data, "--seed", "1", "--now", NOW, "--trace", "--store", store,
                 "--script", script, cwd=shots)
    pictures = {}
    for name in ("coin_menu", "coin_shop", "coin_question", "coin_message", "coin_counting", "coin_counted"):
        path = os.path.join(shots, name + ".png")
        pictures[name] = pngread.read_png(path) if os.path.exists(path) else None
    kept = {key: saved(data, key) for key in ("PetGold", "payment")}
    return result, kept, sent_lines(result.stderr), pictures


def main(program, scripts, shots=None):
    program, scripts = os.path.abspath(program), os.path.abspath(scripts)
    script = os.path.join(scripts, "coin_shop.txt")
    check = Checks()

    with tempfile.TemporaryDirectory() as work:
        folder = os.path.abspath(shots) if shots else work
        runs = {store: play(program, script, os.path.join(folder, "coin_shop_" + store),
                            os.path.join(work, "data_" + store), store)
                for store in ("approve", "decline")}

        result, kept, sent, shot = runs["approve"]
        check(result.returncode == 0 and all(shot.values()), "the approved purchase's run ends with its pictures")
        if all(shot.values()):
            check(mean(shot["coin_menu"].pixels(HOUSE)) < 0.6 * mean(shot["coin_shop"].pixels(HOUSE)),
                  "the shop menu darkens the house behind its buttons")
            check(shot["coin_question"].pixels(MESSAGE_TEXT) != shot["coin_shop"].pixels(MESSAGE_TEXT),
                  "a question is asked before the purchase")
            counting = shot["coin_counting"].pixels(COUNTER)
            check(counting != shot["coin_shop"].pixels(COUNTER) and
                  counting != shot["coin_counted"].pixels(COUNTER),
                  "the counter moves on screen: the coins count in")
        check(sent.count(BUY) == 1, "one purchase of pack 3 goes to the store")
        check(sent.index(BANNER_SHOWN) < sent.index(BUY) if BANNER_SHOWN in sent and BUY in sent else False,
              "the banner shows while the menu is open before the purchase")
        check(kept["PetGold"] == str(START_COINS + PACK_3_COINS), "save.db holds the 6,500 coins bought")
        check(kept["payment"] == "true", "save.db remembers that coins were bought")
        after = sent[sent.index(BUY) + 1:] if BUY in sent else []
        check(BANNER_SHOWN not in after and INTERSTITIAL not in after and
              not any(line.startswith('{"functionName":26') for line in after),
              "after the purchase no advertisement is asked for, though the menu opens and decoration is "
              "visited three times")

        result, kept, sent, declined = runs["decline"]
        check(result.returncode == 0 and all(declined.values()), "the declined purchase's run ends with its pictures")
        check(sent.count(BUY) == 1, "the declined purchase was sent once too")
        check(kept["PetGold"] in (None, str(START_COINS)) and kept["payment"] is None,
              "declined: save.db keeps the 200 coins and no purchase")
        if all(declined.values()) and all(shot.values()):
            message = declined["coin_message"].pixels(MESSAGE_TEXT)
            check(message != declined["coin_shop"].pixels(MESSAGE_TEXT) and
                  message != shot["coin_message"].pixels(MESSAGE_TEXT),
                  "declined: the screen says so, in a message of its own")
            check(declined["coin_counted"].pixels(COUNTER) == declined["coin_shop"].pixels(COUNTER),
                  "declined: the counter stays where it was")
        after = sent[sent.index(BUY) + 1:] if BUY in sent else []
        check(after.count(INTERSTITIAL) == 1 and BANNER_SHOWN in after,
              "declined: the advertisements go on (the banner, and the third visit to decoration)")

    return check.summary("coin shop")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
