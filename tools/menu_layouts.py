#!/usr/bin/env python3
"""Writes the main menu layout (res/scn_mainmenu.tui) of every game type.

Positions are percentages of the screen or distances from its edges, so one layout fits
both the long phone area (640 x 1136) and the squarer tablet area (768 x 1024).
Run from the repository root: python3 tools/menu_layouts.py
"""
import json
import os

TITLES = {
    "normal": "Guess the Picture", "boards": "Picture Boards", "brazzel": "Brazzel",
    "zoomin": "Zoom In", "mirror": "Mirror Words", "riddle": "Riddle Me",
    "emoji": "Emoji Sums", "tandrelo": "Tandrelo",
}
TAGLINES = {
    "boards": "Four pictures, one board:\nfind the word they share.",
    "brazzel": "Crack the boards pack by pack.",
    "zoomin": "A close-up hides a whole picture.\nWhat is it?",
    "mirror": "Half a picture and its mirror:\nname what you see.",
    "riddle": "Every card is a riddle.\nGuess the answer!",
    "emoji": "Add up the emoji\nto find the word.",
}
WHITE = [255, 255, 255, 255]
DARK = [40, 40, 60, 255]


def label(id_, text, pos, size, fontsize, color=WHITE, anchor=(0.5, 0.5), **extra):
    node = {"type": "label", "id": id_, "text": text, "pos": pos, "anchor": list(anchor),
            "boxsize": size, "fontsize": fontsize, "font": "Helvetica-Bold", "color": color}
    node.update(extra)
    return node


def sprite(id_, image, pos, anchor=(0.5, 0.5), **extra):
    node = {"type": "sprite", "id": id_, "image": ["", "images/menu/" + image], "pos": pos, "anchor": list(anchor)}
    node.update(extra)
    return node


def button(id_, look, text, pos, fontsize=30, **extra):
    node = {"type": "button", "id": id_, "imagedefault": ["", "images/menu/%s.png" % look],
            "imageover": ["", "images/menu/%s_over.png" % look], "pos": pos, "anchor": [0.5, 0.5]}
    if text:
        node.update({"label": text, "font": "Helvetica-Bold", "fontsize": [fontsize],
                     "labelcolorf": [[1, 1, 1, 1], [0.9, 0.9, 0.9, 1]]})
    node.update(extra)
    return node


def header():
    return [
        sprite("bg_menu", "bg_menu.png", [50, 50, 4], scale=[13, 9.6]),
        {"type": "group", "id": "grp_point", "boxsize": [240, 52, 0], "pos": [250, 22, 2], "anchor": [0, 1]},
        button("btn_setting", "btn_round", "\u2261", [64, 48, 1], fontsize=44),
    ]


def common_buttons(start_y):
    return [
        button("btn_start", "btn_start", "PLAY", [50, start_y, 4], fontsize=52),
        button("btn_moregames", "btn_wide", "More Games", [50, start_y - 11, 4]),
        button("btn_facebook", "btn_wide", "Invite Friends", [50, start_y - 19, 4]),
    ]


def plain(gametype):
    title = label("lbl_title", TITLES[gametype], [50, 80, 4], [600, 160], 72, wrap=True)
    info = [
        sprite("bg_roundinfo", "bg_panel.png", [50, 59, 4]),
        sprite("spr_star", "spr_star.png", [50, 65, 4]),
        label("lbl_tagline", TAGLINES[gametype], [50, 58, 4], [500, 90], 30, color=DARK, wrap=True),
        label("lbl_beat", "", [50, 53, 4], [520, 36], 24, color=DARK),
        label("lbl_beatdesc", "", [50, 50, 4], [520, 32], 20, color=DARK),
    ]
    return header() + [title] + info + common_buttons(37)


def normal():
    nodes = header() + [
        sprite("spr_logo", "spr_star.png", [50, 84, 4], scale=[1.3, 1.3]),
        label("lbl_title", TITLES["normal"], [50, 75, 4], [600, 90], 64),
        sprite("bg_roundinfo", "bg_panel.png", [50, 57, 4]),
        sprite("spr_star", "spr_star.png", [50, 63, 4], scale=[0.7, 0.7]),
        label("lbl_level", "", [50, 58, 4], [500, 50], 38, color=DARK),
        label("lbl_round", "", [50, 53, 4], [500, 50], 30, color=DARK),
        sprite("bg_alldone", "bg_panel.png", [50, 57, 4], visible=False),
        label("lbl_alldonecontent", "You solved every picture!\nShare your win with friends.",
              [50, 60, 4], [500, 120], 32, color=DARK, wrap=True, visible=False),
        button("btn_sharealldone", "btn_wide", "Share", [50, 52, 4], visible=False),
        button("btn_alldonetwitter", "btn_round", "t", [30, 45, 4], visible=False),
        button("btn_alldonefacebook", "btn_round", "f", [50, 45, 4], visible=False),
        button("btn_alldoneemail", "btn_round", "@", [70, 45, 4], visible=False),
    ] + common_buttons(37)
    nodes.append(label("lbl_version", "", [50, 3, 4], [400, 30], 20, color=[255, 255, 255, 200]))
    return nodes


def tandrelo():
    nodes = header() + [
        label("lbl_title", TITLES["tandrelo"], [50, 120, 2, 1], [420, 80], 56),
        {"type": "scrollview", "id": "category_content", "tui": "scn_mainmenu_packs.tui", "direction": 1,
         "boxsize": [0, 330, 2], "pos": [0, 180, 1], "anchor": [0, 1]},
        button("btn_start", "btn_wide", "PLAY", [50, 90, 0], fontsize=40),
        button("btn_moregames", "btn_round", "+", [12, 90, 0], fontsize=44),
        button("btn_facebook", "btn_round", "f", [88, 90, 0], fontsize=44),
    ]
    # Round buttons stand at percentages of the width, the row at a fixed height.
    nodes[-2]["pos"] = [12, 90, 2, 0]
    nodes[-1]["pos"] = [88, 90, 2, 0]
    nodes[-3]["pos"] = [50, 90, 2, 0]
    return nodes


def packs_content():
    head = lambda id_, text, y, **kw: label(id_, text, [50, y, 2, 1], [560, 40], 30, **kw)
    return {"type": "group", "id": "root", "ver": 3, "boxsize": [100, 100, 1], "children": [
        head("lbl_unlock", "My Packs", 30),
        head("lbl_lock", "More Packs", 260),
        head("lbl_comesoon", "More packs are coming soon!", 360, visible=False),
        head("lbl_moregames", "More Games", 420),
    ]}


def document(children):
    return {"type": "group", "id": "root", "ver": 3, "boxsize": [100, 100, 1], "children": children}


def main():
    for gametype in TITLES:
        children = normal() if gametype == "normal" else tandrelo() if gametype == "tandrelo" else plain(gametype)
        res = os.path.join("apps", gametype, "res")
        with open(os.path.join(res, "scn_mainmenu.tui"), "w") as f:
            json.dump(document(children), f, indent=1, ensure_ascii=False)
            f.write("\n")
        if gametype == "tandrelo":
            with open(os.path.join(res, "scn_mainmenu_packs.tui"), "w") as f:
                json.dump(packs_content(), f, indent=1, ensure_ascii=False)
                f.write("\n")


if __name__ == "__main__":
    main()
