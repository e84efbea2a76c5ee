#!/usr/bin/env python3
"""Writes the hint offer popups (res/pop_buyreveal.tui, res/pop_buyremove.tui and
res/pop_buyskip.tui) of the game types whose guess scene opens them: "normal" opens the
reveal offer when its reveal counter is empty; the other two have no opener yet and ship
beside it.

Each is a fixed-size panel in the middle of the screen (the share chooser's card), so it fits
the long phone area (640 x 1136), the short one (640 x 960) and the tablet (768 x 1024).
Run from the repository root: python3 tools/hint_offer_layouts.py
"""
import json
import os

GAMETYPES = ["normal"]
WHITE = [255, 255, 255, 255]
DARK = [60, 50, 45, 255]
W, H = 560, 700
PACKS = "images/packs/"
PLAY = "images/play/"


def label(id_, text, y, size, fontsize, color=WHITE, **extra):
    node = {"type": "label", "id": id_, "text": text, "pos": [W / 2, y, 1], "anchor": [0.5, 0.5],
            "boxsize": size, "fontsize": fontsize, "font": "Helvetica-Bold", "color": color, "wrap": True}
    node.update(extra)
    return node


def button(id_, image, over, text, y, fontsize=32):
    return {"type": "button", "id": id_, "imagedefault": ["", image], "imageover": ["", over],
            "pos": [W / 2, y, 1], "anchor": [0.5, 0.5], "label": text, "font": "Helvetica-Bold",
            "fontsize": [fontsize], "labelcolorf": [[1, 1, 1, 1], [0.9, 0.9, 0.9, 1]]}


def popup(title, desc, offer):
    children = [
        {"type": "sprite", "id": "bg_panel", "image": ["", PACKS + "bg_share.png"], "pos": [W / 2, H / 2, 1],
         "anchor": [0.5, 0.5]},
        label("lbl_title", title, 58, [480, 60], 36),
        label("lbl_desc", desc, 250, [460, 200], 30, color=DARK),
    ]
    children += offer
    children.append(button("btn_cancel", PACKS + "btn_cancel.png", PACKS + "btn_cancel_o.png", "Not now", 590))
    return {"type": "group", "id": "root", "ver": 3, "boxsize": [100, 100, 1], "children": [
        {"type": "group", "id": "grp_panel", "boxsize": [W, H, 0], "pos": [50, 50, 4], "anchor": [0.5, 0.5],
         "children": children}]}


def free_button(id_):
    return button(id_, PLAY + "btn_continue.png", PLAY + "btn_continue_over.png", "Free coins", 460, 34)


def main():
    for gametype in GAMETYPES:
        res = os.path.join("apps", gametype, "res")
        docs = {
            "pop_buyreveal.tui": popup("Need more letters?", "Earn free coins and buy more letters.",
                                       [free_button("btn_free")]),
            "pop_buyremove.tui": popup("Need more removals?", "Earn free coins and clear more wrong keys.",
                                       [free_button("btn_task")]),
            "pop_buyskip.tui": popup("Need more skips?", "Coins skip a round too.", [
                label("lbl_free", "", 400, [460, 50], 28, color=DARK),
                label("lbl_shareto", "", 460, [460, 50], 24, color=DARK)]),
        }
        for name, doc in docs.items():
            with open(os.path.join(res, name), "w") as f:
                json.dump(doc, f, indent=1, ensure_ascii=False)
                f.write("\n")


if __name__ == "__main__":
    main()
