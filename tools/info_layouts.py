#!/usr/bin/env python3
"""Writes the settings screen layout (res/scn_info.tui) of every game type.

The settings card is a fixed-size group in the middle of the screen's width with its rows
inside; the title stands at the top and the information text under the card, so one layout
fits the long phone area (640 x 1136), the short one (640 x 960) and the squarer tablet
area (768 x 1024). The screen moves the card and the text to their final heights itself. Anchors count y
from the bottom, so [0.5, 1] is a node's top centre.
Run from the repository root: python3 tools/info_layouts.py
"""
import json
import os

GAMETYPES = ["normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji", "tandrelo"]
WHITE = [255, 255, 255, 255]
DARK = [40, 40, 60, 255]
CARD_W, CARD_TOP, CARD_H = 560, 120, 470
ROW_FIRST, ROW_STEP = 50, 88
INFO_TOP, INFO_H = CARD_TOP + CARD_H + 50, 290


def label(id_, text, pos, size, fontsize, color=WHITE, anchor=(0.5, 0.5), **extra):
    node = {"type": "label", "id": id_, "text": text, "pos": pos, "anchor": list(anchor),
            "boxsize": size, "fontsize": fontsize, "font": "Helvetica-Bold", "color": color}
    node.update(extra)
    return node


def image(name):
    return ["", "images/info/%s" % name]


def button(id_, look, pos, text="", fontsize=26, **extra):
    node = {"type": "button", "id": id_, "imagedefault": image(look + ".png"), "imageover": image(look + "_over.png"),
            "pos": pos, "anchor": [0.5, 0.5]}
    if text:
        node.update({"label": text, "font": "Helvetica-Bold", "fontsize": [fontsize],
                     "labelcolorf": [[1, 1, 1, 1], [0.9, 0.9, 0.9, 1]]})
    node.update(extra)
    return node


def at(x, y):
    return [x, y, 1]


def row(n, label_id, text, controls):
    y = CARD_TOP + ROW_FIRST + n * ROW_STEP
    nodes = [label(label_id, text, at(40, y), [270, 50], 30, color=DARK, anchor=(0, 0.5), halign="left")]
    for id_, look, caption in controls:
        nodes.append(button(id_, look, at(440, y), caption))
    return nodes


def card():
    children = [{"type": "sprite", "id": "bg_settings", "image": image("bg_settings.png"),
                 "pos": at(CARD_W / 2, CARD_TOP), "anchor": [0.5, 1]}]
    children += row(0, "lbl_notifications", "Reminders",
                    [("btn_notificationson", "btn_switch_on", ""), ("btn_notificationsoff", "btn_switch_off", "")])
    children += row(1, "lbl_sound", "Sound", [("btn_soundon", "btn_switch_on", ""), ("btn_soundoff", "btn_switch_off", "")])
    children += row(2, "lbl_restart", "Restart", [("btn_restart", "btn_action", "Stage 1")])
    children += row(3, "lbl_gamecenter", "Leaderboard", [("btn_gamecenter", "btn_action", "Open")])
    children += row(4, "lbl_disconnect_fb", "Facebook", [("btn_disconnect_fb", "btn_action", "Disconnect")])
    children.append(label("lbl_content", "", at(CARD_W / 2, INFO_TOP), [520, INFO_H], 22, anchor=(0.5, 1),
                          wrap=True, valign="top"))
    return {"type": "group", "id": "grp_settings", "boxsize": [CARD_W, 100, 4], "pos": [50, 0, 2, 1],
            "anchor": [0.5, 1], "children": children}


def screen():
    return {"type": "group", "id": "root", "ver": 3, "boxsize": [100, 100, 1], "children": [
        {"type": "sprite", "id": "bg_menu", "image": ["", "images/menu/bg_menu.png"], "pos": [50, 50, 4],
         "anchor": [0.5, 0.5], "scale": [13, 9.6]},
        label("lbl_setting", "Settings", [50, 38, 2, 1], [300, 60], 44),
        button("btn_back", "btn_back", at(48, 40)),
        card(),
        # The testers' console opens from the bottom left corner: nothing drawn, nothing else
        # there (the top right one holds the ads' corner button).
        {"type": "rect", "id": "btn_admin", "boxsize": [100, 80, 0], "pos": [50, 40, 0], "anchor": [0.5, 0.5],
         "color": [0, 0, 0], "alpha": 0},
    ]}


def main():
    for gametype in GAMETYPES:
        with open(os.path.join("apps", gametype, "res", "scn_info.tui"), "w") as f:
            json.dump(screen(), f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
