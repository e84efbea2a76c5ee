#!/usr/bin/env python3
"""Writes the play screen (res/scn_guess.tui) and the round-complete popup (res/pop_complete.tui)
of every game type.

Both content areas must work: the long phone (640 x 1136) and the squarer tablet (768 x 1024).
The header stands against the top edge, the letter keys and the answer band against the
bottom edge (the scene puts the keys just above the banner), and the picture between them
at a share of the height. Groups as wide as a fixed design (keys, answer band) are centred,
so what they hold keeps its spacing on both widths.
Run from the repository root: python3 tools/play_layouts.py
"""
import json
import os

GAMETYPES = ["normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji", "tandrelo"]
BOARD_TYPES = ("boards", "brazzel")
# Game types with 16 keys, 8 letters a row and the darker answer band (white fixed letters).
WIDE_TYPES = ("boards", "brazzel", "zoomin")

WHITE = [255, 255, 255, 255]
DARK = [40, 40, 60, 255]
SOFT = [255, 255, 255, 210]
FONT = "Helvetica-Bold"
PLAY = "images/play/"

# The picture each game type's rounds show (pixels of its level pictures).
PICTURE = {"boards": (420, 420), "brazzel": (420, 420), "riddle": (480, 320), "emoji": (480, 240)}
GUIDE_TITLE = "How to play"


def picture_size(gt):
    return PICTURE.get(gt, (400, 400))


def frame_size(gt):
    w, h = picture_size(gt)
    return w + 2 * FRAME_RIM, h + 2 * FRAME_RIM


FRAME_RIM = 8


def key_metrics(gt):
    """(keys a row, key side, key pitch, row distance)."""
    return (8, 70, 74, 80) if gt in WIDE_TYPES else (7, 76, 84, 84)


def row_pitch(gt):
    return 80 if gt in WIDE_TYPES else 65


# ---- node makers

def label(id_, text, pos, size, fontsize, color=WHITE, anchor=(0.5, 0.5), **extra):
    node = {"type": "label", "id": id_, "text": text, "pos": pos, "anchor": list(anchor),
            "boxsize": size, "fontsize": fontsize, "font": FONT, "color": color}
    node.update(extra)
    return node


def sprite(id_, image, pos, anchor=(0.5, 0.5), **extra):
    node = {"type": "sprite", "id": id_, "image": ["", image], "pos": pos, "anchor": list(anchor)}
    node.update(extra)
    return node


def group(id_, size, pos, anchor=(0.5, 0.5), children=None, **extra):
    node = {"type": "group", "id": id_, "boxsize": size, "pos": pos, "anchor": list(anchor)}
    if children is not None:
        node["children"] = children
    node.update(extra)
    return node


def button(id_, look, pos, text=None, fontsize=30, color=(1, 1, 1, 1), children=None, **extra):
    node = {"type": "button", "id": id_, "imagedefault": ["", PLAY + look + ".png"],
            "imageover": ["", PLAY + look + "_over.png"], "pos": pos, "anchor": [0.5, 0.5]}
    if text:
        node.update({"label": text, "font": FONT, "fontsize": [fontsize],
                     "labelcolorf": [list(color), [c * 0.85 for c in color[:3]] + [1]]})
    if children:
        node["children"] = children
    node.update(extra)
    return node


def top(x_percent, y_from_top):
    return [x_percent, y_from_top, 2, 1]


def bottom(x_percent, y_from_bottom):
    return [x_percent, y_from_bottom, 2, 0]


def at(x, y):
    """A child's place in its parent's box, from the top-left corner."""
    return [x, y, 1]


def backdrop(id_, image, y_pos, anchor_y, **extra):
    """A strip picture stretched across the widest content area."""
    return sprite(id_, PLAY + image, y_pos, anchor=(0.5, anchor_y), scale=[13, 1], **extra)


# ---- the guess scene

def header(gt):
    nodes = [
        sprite("bg_play", PLAY + "bg_play.png", [50, 50, 4], scale=[13, 9.6]),
        backdrop("spr_header", "bg_header.png", top(50, 0), 1),
        button("btn_back", "btn_back", [50, 46, 0, 1]),
        centred_label("lbl_title", "", top(40, 42), 32),
        group("grp_point", [220, 64, 0], [252, 12, 1, 1], anchor=(0, 1)),
        progress(),
        label("lbl_guide_title", GUIDE_TITLE, top(50, 32), [560, 48], 36, visible=False),
        label("lbl_guide_desc", "", top(50, 72), [600, 32], 22, color=SOFT, visible=False),
    ]
    return nodes


# The progress bar's fill and its mask: the scene moves the mask along the bar, measured from
# the fill's x in the bar's own group, so the mask's picture fits this geometry (the art tool
# draws it from the same numbers).
PROGRESS_W, PROGRESS_H = 372, 36
FILL_W, FILL_H = 352, 18


def progress():
    return group("grp_progress", [PROGRESS_W, PROGRESS_H, 0], top(50, 104), children=[
        # The fill lies in its trough, so the guide round's hiding of the trough hides both.
        sprite("bg_progress", PLAY + "bg_progress.png", at(0, 0), anchor=(0, 1), children=[
            sprite("spr_progress", PLAY + "spr_progress.png", at(PROGRESS_W / 2, PROGRESS_H / 2))]),
        sprite("spr_star", PLAY + "spr_star.png", at(PROGRESS_W - 4, PROGRESS_H / 2)),
    ])


# Picture centre and side columns, as shares of the content height from the top.
PICTURE_Y = {"boards": 33.5, "brazzel": 33.5, "zoomin": 33.5, "riddle": 28.8, "emoji": 28}
# Wide pictures leave no room beside them: their hint buttons stand in a row below.
ROW_TYPES = ("riddle", "emoji")
HINT_ROW_Y = 50.5
SIDE_UPPER, SIDE_LOWER = 26, 38


def picture_y(gt):
    return PICTURE_Y.get(gt, 33)


def centre_percent(share_from_top):
    return 100 - share_from_top


def credit(pos, fontsize=16, **extra):
    return centred_label("lbl_license", "", pos, fontsize, color=[110, 110, 110, 255], **extra)


def picture(gt):
    fw, fh = frame_size(gt)
    pw, ph = picture_size(gt)
    pos = [50, centre_percent(picture_y(gt)), 2, 2]
    if gt == "zoomin":
        # The visible square (the picture's size, the frame around it), its masked content and
        # the moving, zooming picture inside.
        return [group("grp_imagearea", [pw, ph, 0], pos, children=[
            sprite("spr_image", PLAY + "frame_image.png", at(pw / 2, ph / 2)),
            group("grp_imagecontent", [pw, ph, 0], at(0, 0), anchor=(0, 1), children=[
                group("grp_image", [pw, ph, 0], at(0, 0), anchor=(0, 1)),
            ]),
            credit(at(pw / 2, ph - 14)),
        ])]
    inner = [group("grp_image", [pw, ph, 0], at(FRAME_RIM, FRAME_RIM), anchor=(0, 1))]
    if gt in BOARD_TYPES:
        return [group("grp_guessimage", [fw, fh, 0], pos, children=[board_frame(gt, fw / 2, fh / 2)])]
    # The credit line stands on the picture's lower edge; the scene keeps its y.
    inner.append(credit(at(fw / 2, fh - FRAME_RIM - 12)))
    return [sprite("spr_image", PLAY + "frame_image.png", pos, children=inner)]


HINT = 88


def board_frame(gt, x, y, **extra):
    """The framed picture of a board round: a clipping box of the frame's size, so when the
    screen shrinks it on short screens, the picture, the boards and the frame shrink together
    around its middle."""
    fw, fh = frame_size(gt)
    pw, ph = picture_size(gt)
    return {"type": "container", "id": "spr_image", "boxsize": [fw, fh, 0], "pos": at(x, y), "anchor": [0.5, 0.5],
            "children": [
                sprite("spr_frame", PLAY + "frame_image.png", at(fw / 2, fh / 2)),
                group("grp_image", [pw, ph, 0], at(FRAME_RIM, FRAME_RIM), anchor=(0, 1)),
                group("grp_board", [pw, ph, 0], at(FRAME_RIM, FRAME_RIM), anchor=(0, 1)),
                # The scene puts it against the scaled picture's right edge and half its box
                # above the frame's bottom: the text hangs from the top of a box twice its
                # height plus a margin, so it ends just inside the frame. In here it shrinks with
                # the picture and never spills out of the frame.
                credit(at(fw - FRAME_RIM, fh - 25), halign="right", valign="top", boxsize=[0, 50]),
            ], **extra}


def hint_button(id_, look, pos, corner_right=True, **extra):
    # The count badge at the button's upper corner, away from the picture.
    corner = HINT - 12 if corner_right else 12
    children = [sprite("spr_" + id_[4:] + "_badge", PLAY + "spr_count.png", at(corner, 12)),
                label("lbl_" + id_[4:], "0", at(corner, 12), [40, 30], 20)]
    return button(id_, look, pos, children=children, **extra)


def side(column, share):
    return [54, centre_percent(share), column, 2]


def hints(gt):
    if gt in ROW_TYPES:
        row = lambda x: [x, centre_percent(HINT_ROW_Y), 2, 2]
        small = [0.85, 0.85]
        return [hint_button("btn_skip", "btn_skip", row(30), scale=small),
                hint_button("btn_reveal", "btn_reveal", row(50), scale=small),
                hint_button("btn_remove", "btn_remove", row(70), scale=small),
                group("morecorner", [88, 88, 0], row(12)),
                button("btn_share", "btn_share", row(88), visible=False)]
    nodes = [hint_button("btn_reveal", "btn_reveal", side(1, SIDE_UPPER)),
             hint_button("btn_remove", "btn_remove", side(1, SIDE_LOWER)),
             hint_button("btn_skip", "btn_skip", side(0, SIDE_UPPER), corner_right=False)]
    if gt in BOARD_TYPES:
        nodes.append(button("btn_morereveal", "btn_morereveal", side(0, SIDE_LOWER)))
        nodes.append(label("lbl_board_left", "", side(0, SIDE_LOWER + 7), [104, 52], 18, wrap=True))
    elif gt == "zoomin":
        nodes.append(button("btn_zoom", "btn_zoom", side(0, SIDE_LOWER)))
    nodes.append(group("morecorner", [88, 88, 0], side(0, 50)))
    nodes.append(button("btn_share", "btn_share", side(1, 50), visible=False))
    return nodes


# The answer band: three row pitches high, so its two rows sit half a pitch above and below
# its middle. It stands against the bottom edge, above the keys.
CELL = 64


def band_from_bottom(gt):
    return 382 if gt in WIDE_TYPES else 400


def centred_label(id_, text, pos, fontsize, color=WHITE, **extra):
    """A label without a box: its text is centred on its origin, so a screen that moves it by
    its x and y moves the text's middle there."""
    return label(id_, text, pos, [0, 0], fontsize, color=color, **extra)


def band_picture_size(gt):
    return 640, 3 * row_pitch(gt)


def grid(gt, cells_from=1):
    """The answer band. Its children stand around its middle (the screens place the cells by
    offsets from there), so the group has no box of its own and its picture gives it its size:
    640 wide, three row pitches high, the two rows half a pitch above and below the middle."""
    n = key_count(gt)
    per_row = n // 2
    r = row_pitch(gt)
    children = [sprite("spr_gridband", PLAY + "bg_grids.png", at(0, 0))]
    for i in range(1, n + 1):
        row, col = divmod(i - 1, per_row)
        x = (col - (per_row - 1) / 2) * 70
        y = (row - 0.5) * r
        # The empty-cell picture lies over the cell's button: the scene keeps an empty cell's
        # button in place (disabled) in most game types and shows the picture over it.
        children.append(button("btn_grid%d" % i, "btn_grid", at(x, y)))
        children.append(sprite("spr_grid%d" % i, PLAY + "spr_grid.png", at(x, y)))
        children.append(centred_label("lbl_grid%d" % i, " ", at(x, y), 42))
    children.append(centred_label("lbl_griddash", "-", at(0, 0), 42, color=DARK, visible=False))
    return children


def scene_grid(gt):
    return group("bg_grids", [0, 0, 0], bottom(50, band_from_bottom(gt)), children=grid(gt))


def key_count(gt):
    return 16 if gt in WIDE_TYPES else 14


def keys(gt):
    per_row, side, pitch, distance = key_metrics(gt)
    width = 600
    # A group as tall as the screen: the scene sets the keys' y in content coordinates.
    children = []
    lower = 100 + side  # above a 100-high banner, as the scene will put them
    for k in range(1, 2 * per_row + 1):
        row, col = divmod(k - 1, per_row)
        x = width / 2 + (col - (per_row - 1) / 2) * pitch
        y = lower + (distance if row == 0 else 0)
        children.append(button("btn_key%d" % k, "btn_key", [x, y, 0, 0], children=[
            label("lbl_key%d" % k, "", [50, 50, 2, 2], [side, side], 44 if side > 72 else 40, color=DARK),
        ]))
    return group("grp_keys", [width, 100, 4], top(50, 0), anchor=(0.5, 1), children=children)


def footer(gt):
    return [
        backdrop("spr_banner", "spr_banner.png", bottom(50, 0), 0),
        backdrop("spr_bottom", "spr_bottom.png", bottom(50, 0), 0),
        label("lbl_defaultAnswer", "", [50, centre_percent(picture_y(gt) + 18), 2, 2], [520, 36], 26,
              color=DARK, visible=False),
    ]


def guess_scene(gt):
    return header(gt) + picture(gt) + hints(gt) + [scene_grid(gt)] + footer(gt) + [keys(gt)]


# ---- the round-complete popup
#
# A panel down to about 70 % of the height, its coloured head with the title and the coin
# reward; below it the solved picture (smaller than in play), the answer band and the beat
# line; the continue button under the panel, where the popup puts it (above the banner).
PANEL_TOP, PANEL_BOTTOM = 2, 71
POP_PICTURE_Y, POP_BAND_Y, POP_BEAT_Y = 30.5, 53.2, 65
POP_SCALE = {"boards": 0.72, "brazzel": 0.72, "emoji": 0.85, "riddle": 0.75}


def from_top(x_percent, share):
    return [x_percent, 100 - share, 2, 2]


def panel():
    height = PANEL_BOTTOM - PANEL_TOP
    return {"type": "scale9sprite", "id": "bg_panel", "image": ["", PLAY + "bg_popup.png"],
            "imagesize": [POPUP_ART_W, POPUP_ART_H], "insettop": POPUP_HEAD, "insetbottom": 40,
            "insetleft": 40, "insetright": 40, "boxsize": [600, height, 4],
            "pos": from_top(50, PANEL_TOP + height / 2), "anchor": [0.5, 0.5]}


# The panel picture, cut in nine: its head keeps its height, its middle stretches.
POPUP_ART_W, POPUP_ART_H, POPUP_HEAD = 200, 260, 150


def popup_head():
    return group("grp_head", [600, 140, 0], [50, PANEL_TOP * 1024 / 100, 2, 1], anchor=(0.5, 1), children=[
        button("btn_share", "btn_share", at(62, 70), scale=[0.8, 0.8]),
        centred_label("lbl_title", "Correct!", at(300, 50), 46),
        centred_label("lbl_desc", "Well done!", at(300, 102), 24, color=SOFT),
        sprite("spr_level_reward", PLAY + "spr_level_reward.png", at(508, 70), visible=False),
        group("grp_coin", [0, 0, 0], at(460, 70)),
        centred_label("lbl_reward", "", at(528, 70), 28),
    ])


def popup_picture(gt):
    pw, ph = picture_size(gt)
    fw, fh = frame_size(gt)
    k = POP_SCALE.get(gt, 0.75)
    # The popup shrinks the zoom area toward its top-left corner: it starts a little lower.
    pos = from_top(50, POP_PICTURE_Y + (2 if gt == "zoomin" else 0))
    if gt == "riddle":
        # The riddle is told in words: a card with its text instead of the picture.
        # The riddle above (only guide rounds carry its text), the answer below.
        card_h = fh * k
        return [sprite("spr_card", PLAY + "frame_image.png", pos, scale=[k, k]),
                label("lbl_riddle", "", from_top(50, POP_PICTURE_Y - card_h * 0.18 * 100 / 1080),
                      [fw * k - 40, card_h * 0.5], 24, color=DARK, wrap=True),
                centred_label("lbl_answer", "", from_top(50, POP_PICTURE_Y + card_h * 0.22 * 100 / 1080), 64,
                              color=[200, 60, 100, 255])]
    if gt == "zoomin":
        side = fw * k
        return [group("grp_imagearea", [side, side, 0], pos, children=[
            sprite("spr_frame", PLAY + "frame_image.png", at(side / 2, side / 2), scale=[k, k]),
            group("grp_image", [pw, ph, 0], at(side / 2, side / 2), scale=[k, k]),
        ]), group("grp_credit", [side, side, 0], pos, children=[
            credit(at(side / 2, side - FRAME_RIM * k - 10), fontsize=15)])]
    if gt in BOARD_TYPES:
        # No boards after the round; the credit line stays in the frame and shrinks with it
        # when the popup shrinks the frame on short screens.
        node = board_frame(gt, 0, 0, scale=[k, k])
        node["pos"] = pos
        node["children"] = [c for c in node["children"] if c["id"] != "grp_board"]
        # The popup puts the credit line's middle half its text's height above the bottom.
        node["children"][-1].update({"fontsize": 21, "boxsize": [0, 0], "valign": "center"})
        return [node]
    # The frame alone: the popup puts the credit line and the badge by its middle and size.
    # The credit line's group matches the unscaled frame and shrinks with it, so the popup's
    # offsets from the frame's size land on the picture.
    return [sprite("spr_image", PLAY + "frame_image.png", pos, scale=[k, k]),
            group("grp_image", [pw, ph, 0], pos, scale=[k, k]),
            group("grp_credit", [fw, fh, 0], pos, scale=[k, k], children=[
                credit(at(fw / 2, fh - FRAME_RIM - 14), fontsize=21)])]


def popup_grid(gt):
    # No empty-cell pictures here: the popup fills every cell.
    cells = [c for c in grid(gt) if not c["id"].startswith("spr_grid") or c["id"] == "spr_gridband"]
    # The popup lifts the wider bands on short screens; they start lower to keep off the picture.
    return group("bg_grids", [0, 0, 0], from_top(50, POP_BAND_Y + (2 if gt in WIDE_TYPES else 0)), children=cells)


def continue_buttons():
    big = button("btn_continue_big", "btn_continue_big", bottom(50, 160), "Continue", 40)
    small = button("btn_continue", "btn_continue", bottom(50, 160), "Continue", 34, visible=False)
    # No rate service ships; the button is there for builds that bring one.
    rate = button("btn_rate", "btn_continue", bottom(50, 160), "Rate us", 34, visible=False)
    return [big, small, rate]


def panel_body():
    # Behind the nine pieces of the panel, so no hairline between them lets the screen through.
    height = PANEL_BOTTOM - PANEL_TOP - 3
    return {"type": "rect", "id": "bg_panelbody", "boxsize": [598, height, 4], "color": [255, 252, 245],
            "pos": from_top(50, PANEL_TOP + (PANEL_BOTTOM - PANEL_TOP) / 2), "anchor": [0.5, 0.5]}


def perfect_badge(gt):
    node = sprite("spr_perfect", PLAY + "spr_perfect.png", from_top(50, POP_PICTURE_Y - 6), children=[
        centred_label("lbl_perfect", "PERFECT!", at(110, 56), 30)])
    return node


def complete_popup(gt):
    nodes = [panel_body(), panel(), popup_head()] + popup_picture(gt) + [popup_grid(gt)]
    beat_y = POP_BEAT_Y + (1.5 if gt in WIDE_TYPES else 0)
    nodes.append(label("lbl_beat", "", from_top(50, beat_y), [540, 64], 22, color=DARK, wrap=True))
    if gt != "riddle":
        nodes.append(perfect_badge(gt))
    return nodes + continue_buttons()


def document(children):
    return {"type": "group", "id": "root", "ver": 3, "boxsize": [100, 100, 1], "children": children}


def write(path, doc):
    with open(path, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    for gt in GAMETYPES:
        res = os.path.join("apps", gt, "res")
        write(os.path.join(res, "scn_guess.tui"), document(guess_scene(gt)))
        write(os.path.join(res, "pop_complete.tui"), document(complete_popup(gt)))


if __name__ == "__main__":
    main()
