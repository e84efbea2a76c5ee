#!/usr/bin/env python3
"""Writes the main menu layout (res/scn_mainmenu.tui) of every game type.

Positions are percentages of the screen or distances from its edges, so one layout fits
the long phone area (640 x 1136), the short one (640 x 960) and the squarer tablet area
(768 x 1024).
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
        # The coins leave the top-right corner to the ads' corner button.
        {"type": "group", "id": "grp_point", "boxsize": [240, 52, 0], "pos": [340, 22, 2], "anchor": [0, 1]},
        button("btn_setting", "btn_round", "\u2261", [64, 48, 1], fontsize=44),
    ]


# The header takes the top HEADER units of every screen and the three buttons the bottom FOOTER
# units, above the BAR units the ads' promotion bar takes at the foot of the screen (and the
# version line of "normal" just above it); the title and the panel share what is left between
# them, so a short screen brings them closer together instead of pushing one over the other.
HEADER, FOOTER, BAR = 106, 470, 130


def common_buttons(lift=0):
    # Distances of the centres from the bottom edge; lift makes room for a line under them.
    return [
        button("btn_start", "btn_start", "PLAY", [50, 401 + lift, 2, 0], fontsize=52),
        button("btn_moregames", "btn_wide", "More Games", [50, 294 + lift, 2, 0]),
        button("btn_facebook", "btn_wide", "Invite Friends", [50, 200 + lift, 2, 0]),
    ]


def body(children):
    """The room between the header and the buttons; children stand in percent of it."""
    return {"type": "group", "id": "grp_body", "boxsize": [0, HEADER + FOOTER, 2], "pos": [0, HEADER, 1],
            "anchor": [0, 1], "children": children}


def panel(id_, width, height, children):
    """A fixed-size card at 60 percent of the body's height; its children stand from its top-left."""
    return {"type": "group", "id": id_, "boxsize": [width, height, 0], "pos": [50, 36, 4], "anchor": [0.5, 0.5],
            "children": children}


def at(x, y):
    return [x, y, 1]


def title(text):
    return label("lbl_title", text, [50, 88, 4], [600, 80], 64)


def plain(gametype):
    info = panel("grp_info", 560, 300, [
        sprite("bg_roundinfo", "bg_panel.png", at(280, 150)),
        sprite("spr_star", "spr_star.png", at(280, 58)),
        label("lbl_tagline", TAGLINES[gametype], at(280, 150), [500, 90], 30, color=DARK, wrap=True),
        label("lbl_beat", "", at(280, 219), [520, 36], 24, color=DARK),
        label("lbl_beatdesc", "", at(280, 256), [520, 32], 20, color=DARK),
    ])
    return header() + [body([title(TITLES[gametype]), info])] + common_buttons()


def normal():
    round_info = panel("grp_roundinfo", 560, 220, [
        sprite("bg_roundinfo", "bg_panel_small.png", at(280, 110)),
        sprite("spr_star", "spr_star.png", at(280, 50), scale=[0.7, 0.7]),
        label("lbl_level", "", at(280, 112), [500, 50], 38, color=DARK),
        label("lbl_round", "", at(280, 166), [500, 50], 30, color=DARK),
    ])
    # The share buttons are laid out for the services this build offers: Facebook and mail
    # in the middle, Twitter beside them when it is there.
    all_done = panel("grp_alldone", 560, 300, [
        sprite("bg_alldone", "bg_panel.png", at(280, 150), visible=False),
        label("lbl_alldonecontent", "You solved every picture!\nShare your win with friends.",
              at(280, 58), [500, 84], 32, color=DARK, wrap=True, visible=False),
        # The round buttons a little smaller than the header's, so the row keeps a margin from
        # the card's bottom edge on every screen.
        button("btn_sharealldone", "btn_wide", "Share", at(280, 142), visible=False),
        button("btn_alldonefacebook", "btn_round", "f", at(230, 230), visible=False, scale=[0.85, 0.85]),
        button("btn_alldoneemail", "btn_round", "@", at(330, 230), visible=False, scale=[0.85, 0.85]),
        button("btn_alldonetwitter", "btn_round", "t", at(430, 230), visible=False, scale=[0.85, 0.85]),
    ])
    nodes = header() + [
        # The logo stands in the header, between the settings button and the coins.
        sprite("spr_logo", "spr_star.png", [25, 64, 2, 1]),
        body([title(TITLES["normal"]), round_info, all_done]),
    ] + common_buttons(lift=24)
    nodes.append(label("lbl_version", "", [50, BAR + 17, 2, 0], [400, 30], 20, color=[255, 255, 255, 200]))
    return nodes


def tandrelo():
    return header() + [
        label("lbl_title", TITLES["tandrelo"], [50, 132, 2, 1], [420, 76], 56),
        # Round buttons stand at percentages of the width, the row under the title.
        button("btn_start", "btn_wide", "PLAY", [50, 220, 2, 1], fontsize=40),
        button("btn_moregames", "btn_round", "+", [12, 220, 2, 1], fontsize=44),
        button("btn_facebook", "btn_round", "f", [88, 220, 2, 1], fontsize=44),
        # The packs reach down to the screen's foot; the promotion bar shortens them when it comes.
        {"type": "scrollview", "id": "category_content", "tui": "scn_mainmenu_packs.tui", "direction": 1,
         "boxsize": [0, 290, 2], "pos": [0, 280, 1], "anchor": [0, 1]},
    ]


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
