#!/usr/bin/env python3
"""Writes the layouts of the packs list (res/scn_packs.tui and its list content), the
pack-unlock popup (res/pop_buypack.tui) and the share chooser (res/pop_share.tui).

Only "brazzel" has the packs list and only "tandrelo" sells packs from its menu; every game
type can open the share chooser. Screens are placed from the edges or in percent of the
screen and the popups are fixed-size panels in its middle, so they fit both the long phone
area (640 x 1136) and the squarer tablet area (768 x 1024).
Run from the repository root: python3 tools/packs_layouts.py
"""
import json
import os

GAMETYPES = ["normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji", "tandrelo"]
WHITE = [255, 255, 255, 255]
DARK = [60, 50, 45, 255]


def label(id_, text, pos, size, fontsize, color=WHITE, anchor=(0.5, 0.5), **extra):
    node = {"type": "label", "id": id_, "text": text, "pos": pos, "anchor": list(anchor),
            "boxsize": size, "fontsize": fontsize, "font": "Helvetica-Bold", "color": color}
    node.update(extra)
    return node


def sprite(id_, image, pos, anchor=(0.5, 0.5), **extra):
    node = {"type": "sprite", "id": id_, "image": ["", image], "pos": pos, "anchor": list(anchor)}
    node.update(extra)
    return node


def button(id_, image, over, text, pos, fontsize=32, color=(1, 1, 1, 1)):
    node = {"type": "button", "id": id_, "imagedefault": ["", image], "imageover": ["", over],
            "pos": pos, "anchor": [0.5, 0.5]}
    if text:
        node.update({"label": text, "font": "Helvetica-Bold", "fontsize": [fontsize],
                     "labelcolorf": [list(color), [c * 0.9 for c in color[:3]] + [1]]})
    return node


def document(children):
    return {"type": "group", "id": "root", "ver": 3, "boxsize": [100, 100, 1], "children": children}


def panel(width, height, children):
    """A fixed-size panel in the middle of the screen; its children stand from its top-left."""
    return {"type": "group", "id": "grp_panel", "boxsize": [width, height, 0], "pos": [50, 50, 4],
            "anchor": [0.5, 0.5], "children": children}


def packs_screen():
    return document([
        sprite("bg_menu", "images/menu/bg_menu.png", [50, 50, 4], scale=[13, 9.6]),
        # Between the back button and the coins on every width.
        label("lbl_title", "Packs", [38, 80, 2, 1], [230, 70], 52),
        button("btn_back", "images/scn_packs/btn_back.png", "images/scn_packs/btn_back_o.png", "", [64, 80, 1]),
        {"type": "group", "id": "grp_point", "boxsize": [240, 52, 0], "pos": [250, 54, 2], "anchor": [0, 1]},
        {"type": "scrollview", "id": "category_content", "tui": "scn_packs_list.tui", "direction": 1,
         "boxsize": [0, 300, 2], "pos": [0, 150, 1], "anchor": [0, 1]},
        button("btn_start", "images/menu/btn_wide.png", "images/menu/btn_wide_over.png", "PLAY", [50, 80, 2, 0], 40),
        button("btn_facebook", "images/menu/btn_round.png", "images/menu/btn_round_over.png", "f", [88, 80, 2, 0], 44),
    ])


def packs_list():
    return document([
        label("lbl_comesoon", "More packs are coming soon!", [50, 40, 2, 1], [560, 40], 30, visible=False),
    ])


def buypack_popup():
    w, h = 560, 800
    return document([panel(w, h, [
        sprite("bg_buypack", "images/packs/bg_buypack.png", [w / 2, h / 2, 1]),
        # Clear of the close button at the corner.
        label("lbl_pack_name", "", [w / 2, 58, 1], [380, 60], 42),
        button("btn_close", "images/packs/btn_close.png", "images/packs/btn_close_o.png", "", [w - 46, 52, 1]),
        sprite("bg_packframe", "images/packs/bg_packframe.png", [w / 2, 270, 1]),
        {"type": "group", "id": "grp_image", "boxsize": [240, 240, 0], "pos": [w / 2 - 120, 150, 1], "anchor": [0, 1]},
        label("lbl_pack_desc1", "", [w / 2, 462, 1], [480, 100], 28, color=DARK, wrap=True),
        # The price starts right of the coin and grows to the right.
        sprite("spr_coin", "images/packs/spr_coin.png", [w / 2 - 36, 541, 1]),
        label("lbl_price", "", [w / 2 + 56, 548, 1], [120, 50], 40, color=DARK, anchor=(0.5, 0.5), halign="left"),
        button("btn_buypack", "images/packs/btn_buy.png", "images/packs/btn_buy_o.png", "Unlock", [w / 2, 638, 1], 38),
        button("btn_cancel", "images/packs/btn_cancel.png", "images/packs/btn_cancel_o.png", "Not now", [w / 2, 740, 1]),
    ])])


def share_popup():
    w, h = 560, 700
    service = lambda id_, name, text, y: button(
        id_, "images/packs/btn_share_%s.png" % name, "images/packs/btn_share_%s_o.png" % name, text, [w / 2, y, 1], 34)
    return document([panel(w, h, [
        sprite("bg_share", "images/packs/bg_share.png", [w / 2, h / 2, 1]),
        label("lbl_shareto", "", [w / 2, 58, 1], [480, 60], 36),
        service("btn_sharefacebook", "facebook", "    Facebook", 196),
        service("btn_sharetwitter", "twitter", "    Twitter", 316),
        service("btn_shareinstagram", "instagram", "    Instagram", 436),
        button("btn_cancel", "images/packs/btn_cancel.png", "images/packs/btn_cancel_o.png", "Cancel", [w / 2, 590, 1]),
    ])])


def write(path, doc):
    with open(path, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    for gametype in GAMETYPES:
        res = os.path.join("apps", gametype, "res")
        write(os.path.join(res, "pop_share.tui"), share_popup())
        if gametype == "brazzel":
            write(os.path.join(res, "scn_packs.tui"), packs_screen())
            write(os.path.join(res, "scn_packs_list.tui"), packs_list())
        if gametype == "tandrelo":
            write(os.path.join(res, "pop_buypack.tui"), buypack_popup())


if __name__ == "__main__":
    main()
