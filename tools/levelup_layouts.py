#!/usr/bin/env python3
"""Writes the level-up popup (res/pop_levelup.tui) of the game types that open it and the
stage-complete popup (res/pop_congratulation.tui) of the others.

Everything but the continue button sits on a card of fixed size that is centred a little
above the middle of the screen, so the card keeps its look on the long phone area
(640 x 1136) and on the squarer tablet area (768 x 1024). The continue button stands at
the bottom of the screen; the popup puts it above the banner.
Run from the repository root: python3 tools/levelup_layouts.py
"""
import json
import os

LEVELUP = ["normal", "brazzel", "tandrelo"]
CONGRATULATION = ["boards", "zoomin", "mirror"]
CARD_W, CARD_H = 580, 720
WHITE = [255, 255, 255, 255]
DARK = [40, 40, 60, 255]
MAIN = {"normal": [40, 110, 200, 255], "brazzel": [150, 70, 40, 255], "tandrelo": [210, 80, 120, 255]}


def at(x, y):
    """A point of the card, from its top-left corner."""
    return [x, y, 1]


def picture(name):
    return ["", "images/levelup/" + name]


def label(id_, text, pos, size, fontsize, color=DARK, **extra):
    node = {"type": "label", "id": id_, "text": text, "pos": pos, "anchor": [0.5, 0.5], "boxsize": size,
            "fontsize": fontsize, "font": "Helvetica-Bold", "color": color, "halign": "center"}
    node.update(extra)
    return node


def sprite(id_, image, pos, **extra):
    node = {"type": "sprite", "id": id_, "image": picture(image), "pos": pos, "anchor": [0.5, 0.5]}
    node.update(extra)
    return node


def button(id_, look, text, pos, fontsize=36, anchor=(0.5, 0.5)):
    return {"type": "button", "id": id_, "imagedefault": picture(look + ".png"),
            "imageover": picture(look + "_over.png"), "pos": pos, "anchor": list(anchor),
            "label": text, "font": "Helvetica-Bold", "fontsize": [fontsize],
            "labelcolorf": [[1, 1, 1, 1], [0.9, 0.9, 0.9, 1]]}


def card(title, children, centre_y=59):
    """centre_y: percent of the screen height from the bottom."""
    return {"type": "group", "id": "grp_card", "boxsize": [CARD_W, CARD_H, 0], "pos": [50, centre_y, 4],
            "anchor": [0.5, 0.5], "children": [
                sprite("bg_panel", "bg_panel.png", at(CARD_W / 2, CARD_H / 2)),
                label("lbl_title", title, at(CARD_W / 2, 54), [540, 70], 46, color=WHITE),
            ] + children}


def pack_picture(y):
    return [
        sprite("spr_rays", "spr_rays.png", at(CARD_W / 2, y)),
        {"type": "group", "id": "grp_image", "boxsize": [300, 300, 0], "pos": at(CARD_W / 2, y), "anchor": [0.5, 0.5]},
        sprite("spr_frame", "spr_frame.png", at(CARD_W / 2, y)),
    ]


def pack_levelup():
    reward = sprite("spr_level_reward", "bg_reward.png", at(CARD_W / 2, 600), children=[
        label("lbl_reward", "+0", [130, 38, 1], [150, 60], 40, color=WHITE)])
    # Over the badge's own coin: the popup puts its coins at a quarter of their width.
    coins = {"type": "group", "id": "grp_coin", "boxsize": [0, 0, 0], "pos": at(CARD_W / 2 - 110 + 30 - 21, 600)}
    return card("Pack Complete!", pack_picture(290) + [
        label("lbl_desc", "You solved the whole pack!", at(CARD_W / 2, 500), [520, 50], 32),
        reward, coins,
    ])


def normal_levelup():
    y = 615
    return card("Level Up!", pack_picture(275) + [
        label("lbl_level_old", "", at(CARD_W / 2, 492), [520, 70], 58, color=MAIN["normal"]),
        label("lbl_level", "", at(CARD_W / 2, 492), [520, 70], 58, color=MAIN["normal"]),
        label("lbl_excellent", "Excellent!", at(CARD_W / 2, y), [520, 60], 44),
        sprite("bg_add", "bg_add.png", at(CARD_W / 2, y)),
        sprite("spr_add_reveal", "spr_reveal.png", at(CARD_W / 2 - 50, y)),
        sprite("spr_add_remove", "spr_remove.png", at(CARD_W / 2 - 50, y)),
        label("lbl_add", "+1", at(CARD_W / 2 + 45, y + 3), [120, 60], 44),
        # The copies that fly to the hint buttons, above everything on the card.
        sprite("spr_add_reveal_move", "spr_reveal.png", at(CARD_W / 2 - 50, y)),
        sprite("spr_add_remove_move", "spr_remove.png", at(CARD_W / 2 - 50, y)),
    ])


def levelup(gametype):
    continue_button = button("btn_continue", "btn_continue", "Continue", [50, 0, 2, 1], fontsize=40, anchor=(0.5, 1))
    body = normal_levelup() if gametype == "normal" else pack_levelup()
    return [body, continue_button]


def congratulation():
    # No continue button below it: the card stands in the middle.
    return [card("Congratulations!", [
        sprite("spr_rays", "spr_rays.png", at(CARD_W / 2, 290)),
        sprite("spr_trophy", "spr_trophy.png", at(CARD_W / 2, 290)),
        label("lbl_desc", "You solved the whole stage!", at(CARD_W / 2, 455), [520, 50], 34),
        button("btn_playagain", "btn_continue", "Play Again", at(CARD_W / 2, 550), fontsize=40),
        button("btn_facebook", "btn_wide", "Share", at(CARD_W / 2 - 140, 655), fontsize=30),
        button("btn_moregames", "btn_wide", "More Games", at(CARD_W / 2 + 140, 655), fontsize=30),
    ], centre_y=50)]


def document(children):
    return {"type": "group", "id": "root", "ver": 3, "boxsize": [100, 100, 1], "children": children}


def write(gametype, name, children):
    with open(os.path.join("apps", gametype, "res", name), "w") as f:
        json.dump(document(children), f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    for gametype in LEVELUP:
        write(gametype, "pop_levelup.tui", levelup(gametype))
    for gametype in CONGRATULATION:
        write(gametype, "pop_congratulation.tui", congratulation())


if __name__ == "__main__":
    main()
