#!/usr/bin/env python3
"""Writes the play screen (res/scn_guess.tui) and the round-complete popup (res/pop_complete.tui)
of every game type.

Three content areas must work: the long phone (640 x 1136), the squarer tablet (768 x 1024)
and the short phone (640 x 960). The header stands against the top edge and the scene puts
the letter keys just above the banner; the picture and the answer band stand between them at
shares of the height. The short phone leaves no unit to spare: the scene shrinks the pictures
of board and zoom rounds there and lifts their band, and the guide round drops the band 60
lower, so the regular band keeps that much room above the keys. The shares below are chosen
so that on all three areas the header, the picture, the band (and, in the guide round, its
drop) and the keys keep a few units apart. Groups as wide as a fixed design (keys, answer
band) are centred, so what they hold keeps its spacing on every width.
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
FRAME_RIM = 8
# Board rounds cover the whole picture with boards: their frame holds the credit line in a
# strip of its own under the picture.
CREDIT_STRIP = 22


def picture_size(gt):
    return PICTURE.get(gt, (400, 400))


def frame_size(gt):
    w, h = picture_size(gt)
    return w + 2 * FRAME_RIM, h + 2 * FRAME_RIM + (CREDIT_STRIP - FRAME_RIM if gt in BOARD_TYPES else 0)


def key_metrics(gt):
    """(keys a row, key side, key pitch, row distance)."""
    return (8, 68, 74, 76) if gt in WIDE_TYPES else (7, 72, 84, 80)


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


def from_top(x_percent, share):
    """Percentages of the parent's box across and down from the top."""
    return [x_percent, 100 - share, 2, 2]


def backdrop(id_, image, y_pos, anchor_y, **extra):
    """A strip picture stretched across the widest content area."""
    return sprite(id_, PLAY + image, y_pos, anchor=(0.5, anchor_y), scale=[13, 1], **extra)


def centred_label(id_, text, pos, fontsize, color=WHITE, **extra):
    """A label without a box: its text is centred on its origin, so a screen that moves it by
    its x and y moves the text's middle there."""
    return label(id_, text, pos, [0, 0], fontsize, color=color, **extra)


# ---- the guess scene
#
# The header: back button, title and coin counter in one row, the progress bar under the
# title, all inside the header strip (96 high), so the picture may start just below it.
HEADER_H = 96
TITLE_X = 38          # the title's middle, in percent across (its y is the scene's: 42)
COUNTER_W, COUNTER_FROM_RIGHT = 240, 256


def header(gt):
    return [
        sprite("bg_play", PLAY + "bg_play.png", [50, 50, 4], scale=[13, 9.6]),
        backdrop("spr_header", "bg_header.png", top(50, 0), 1),
        button("btn_back", "btn_back", [50, 46, 0, 1]),
        centred_label("lbl_title", "", top(TITLE_X, 42), 32),
        group("grp_point", [COUNTER_W, 64, 0], [COUNTER_FROM_RIGHT, 10, 1, 1], anchor=(0, 1)),
        progress(),
        label("lbl_guide_title", GUIDE_TITLE, top(50, 26), [560, 44], 34, visible=False),
        # Two lines of room: a stage's guide text may be longer than the screen is wide.
        label("lbl_guide_desc", "", top(50, 70), [600, 48], 20, color=SOFT, wrap=True, visible=False),
    ]


# The progress bar's fill and its mask: the scene moves the mask along the bar, measured from
# the fill's x in the bar's own group, so the mask's picture fits this geometry (the art tool
# draws it from the same numbers). The bar is as much wider than its fill as the scene's
# offset of 10 on either side asks.
PROGRESS_W, PROGRESS_H = 264, 20
FILL_W, FILL_H = 244, 10
PROGRESS_Y = 78
STAR = 36


def progress():
    return group("grp_progress", [PROGRESS_W, PROGRESS_H, 0], top(TITLE_X, PROGRESS_Y), children=[
        # The fill lies in its trough, so the guide round's hiding of the trough hides both.
        sprite("bg_progress", PLAY + "bg_progress.png", at(0, 0), anchor=(0, 1), children=[
            sprite("spr_progress", PLAY + "spr_progress.png", at(PROGRESS_W / 2, PROGRESS_H / 2))]),
        # The star on the bar's end, clear of the coin counter.
        sprite("spr_star", PLAY + "spr_star.png", at(PROGRESS_W - STAR / 2, PROGRESS_H / 2)),
    ])


# Where the picture's middle and the answer band's middle stand, as shares of the content
# height from the top, and the scale of the picture's frame in the layout. The scene scales
# the frame of board and zoom rounds again on short screens (and moves it up 10); pictures of
# the other game types keep the layout's scale on every screen, small enough for the short one.
PICTURE_AT = {"boards": 30, "brazzel": 30, "zoomin": 28.2, "riddle": 25.6, "emoji": 25}
BAND_AT = {"boards": 58.4, "brazzel": 58.4, "zoomin": 58, "riddle": 55.9, "emoji": 55}
# The zoom area shrinks toward its top-left corner (the scene centres it across again), so its
# middle shrinks upward: it stands at a fixed distance from the top instead, which puts its
# shrunk middle near the share above on every screen.
ZOOM_AREA_Y = 320
FRAME_SCALE = {"boards": 0.95, "brazzel": 0.95, "zoomin": 1, "riddle": 0.84, "emoji": 1}
# Wide pictures leave no room beside them: their hint buttons stand in a row between the
# picture and the band.
ROW_TYPES = ("riddle", "emoji")
HINT_ROW_AT = {"riddle": 44.3, "emoji": 42.9}
HINT_ROW_SCALE = 0.8


def picture_at(gt):
    return PICTURE_AT.get(gt, 29.2)


def band_at(gt):
    return BAND_AT.get(gt, 55.7)


def frame_scale(gt):
    return FRAME_SCALE.get(gt, 0.85)


def credit(pos, fontsize=16, **extra):
    return centred_label("lbl_license", "", pos, fontsize, color=[110, 110, 110, 255], **extra)


def picture(gt):
    fw, fh = frame_size(gt)
    pw, ph = picture_size(gt)
    pos = from_top(50, picture_at(gt))
    if gt == "zoomin":
        pos = top(50, ZOOM_AREA_Y)
        # The visible square (the picture's size, the frame around it), its masked content and
        # the moving, zooming picture inside. The scene centres the square across the screen.
        return [group("grp_imagearea", [pw, ph, 0], pos, children=[
            sprite("spr_image", PLAY + "frame_image.png", at(pw / 2, ph / 2)),
            group("grp_imagecontent", [pw, ph, 0], at(0, 0), anchor=(0, 1), children=[
                group("grp_image", [pw, ph, 0], at(0, 0), anchor=(0, 1)),
            ]),
            credit(at(pw / 2, ph - 14)),
        ])]
    k = frame_scale(gt)
    if gt in BOARD_TYPES:
        return [group("grp_guessimage", [fw, fh, 0], pos, children=[
            board_frame(gt, fw / 2, fh / 2, scale=[k, k])])]
    # The credit line stands on the picture's lower edge; the scene keeps its y.
    inner = [group("grp_image", [pw, ph, 0], at(FRAME_RIM, FRAME_RIM), anchor=(0, 1)),
             credit(at(fw / 2, fh - FRAME_RIM - 12))]
    return [sprite("spr_image", PLAY + "frame_image.png", pos, scale=[k, k], children=inner)]


# How far the credit line's right end keeps inside the frame's right edge.
CREDIT_INSET = 14


def board_frame(gt, x, y, credit_size=14, boards=True, **extra):
    """The framed picture of a board round: a clipping box of the frame's size, so when the
    screen shrinks it on short screens, the picture, the boards and the frame shrink together
    around its middle. The credit line lives in the frame's strip below the picture, and
    shrinks with it: the scene puts the line's box (as high as the strip) with its right end at
    the scaled picture's right edge and its top half its height above the frame's bottom. Its
    holder stands half a strip higher and a little left of the frame, so the text keeps in the
    strip's middle and clear of the frame's right edge whatever the scale."""
    fw, fh = frame_size(gt)
    pw, ph = picture_size(gt)
    children = [sprite("spr_frame", PLAY + "frame_image.png", at(fw / 2, fh / 2)),
                group("grp_image", [pw, ph, 0], at(FRAME_RIM, FRAME_RIM), anchor=(0, 1))]
    if boards:
        children.append(group("grp_board", [pw, ph, 0], at(FRAME_RIM, FRAME_RIM), anchor=(0, 1)))
    children.append(group("grp_credit", [fw, fh, 0], at(-CREDIT_INSET, -CREDIT_STRIP / 2), anchor=(0, 1), children=[
        credit(at(fw, fh - CREDIT_STRIP / 2), fontsize=credit_size, halign="right",
               boxsize=[0, CREDIT_STRIP])]))
    return {"type": "container", "id": "spr_image", "boxsize": [fw, fh, 0], "pos": at(x, y), "anchor": [0.5, 0.5],
            "children": children, **extra}


# Hint buttons: a round face with its count badge inside its upper corner, away from the
# picture, and a margin from the screen's edge.
HINT = 80
BADGE = 32
EDGE_MARGIN = 16


def hint_button(id_, look, pos, corner_right=True, **extra):
    corner = HINT - BADGE / 2 if corner_right else BADGE / 2
    children = [sprite("spr_" + id_[4:] + "_badge", PLAY + "spr_count.png", at(corner, BADGE / 2)),
                label("lbl_" + id_[4:], "0", at(corner, BADGE / 2), [BADGE, 26], 18)]
    return button(id_, look, pos, children=children, **extra)


# The side columns beside the picture: the upper and the lower slot, as shares of the height
# from the top around the picture's middle.
SIDE_OFFSET = 6.2


def side(gt, column, slot):
    share = picture_at(gt) + (SIDE_OFFSET if slot else -SIDE_OFFSET)
    return [EDGE_MARGIN + HINT / 2, centre_percent(share), column, 2]


def centre_percent(share_from_top):
    return 100 - share_from_top


def hints(gt):
    if gt in ROW_TYPES:
        row = lambda x: [x, centre_percent(HINT_ROW_AT[gt]), 2, 2]
        small = [HINT_ROW_SCALE, HINT_ROW_SCALE]
        return [hint_button("btn_skip", "btn_skip", row(30), scale=small),
                hint_button("btn_reveal", "btn_reveal", row(50), scale=small),
                hint_button("btn_remove", "btn_remove", row(70), scale=small),
                group("morecorner", [HINT, HINT, 0], row(12), scale=small),
                button("btn_share", "btn_share", row(88), visible=False, scale=small)]
    nodes = [hint_button("btn_reveal", "btn_reveal", side(gt, 1, 0)),
             hint_button("btn_remove", "btn_remove", side(gt, 1, 1)),
             hint_button("btn_skip", "btn_skip", side(gt, 0, 0), corner_right=False)]
    if gt in BOARD_TYPES:
        nodes.append(button("btn_morereveal", "btn_morereveal", side(gt, 0, 1)))
        below = side(gt, 0, 1)
        below[1] -= 8
        nodes.append(label("lbl_board_left", "", below, [104, 48], 18, wrap=True))
    elif gt == "zoomin":
        nodes.append(button("btn_zoom", "btn_zoom", side(gt, 0, 1)))
    # The ads corner and the share button (shown by builds that bring them) under the columns.
    under = lambda column: [EDGE_MARGIN + HINT / 2, centre_percent(picture_at(gt) + 3 * SIDE_OFFSET), column, 2]
    nodes.append(group("morecorner", [HINT, HINT, 0], under(0)))
    nodes.append(button("btn_share", "btn_share", under(1), visible=False))
    return nodes


def band_size(gt):
    """The band's panel: the two rows of cells and a small margin around them."""
    return 584, row_pitch(gt) + CELL + 2 * BAND_MARGIN


# The cells and the band: two rows half a row pitch above and below the band's middle.
CELL = 64
BAND_MARGIN = 5


def grid(gt):
    """The answer band. Its children stand around its middle (the screens place the cells by
    offsets from there), so the group has no box of its own (the screens then take the band
    as 640 wide and three row pitches high). The picture is the panel behind the two rows."""
    n = key_count(gt)
    per_row = n // 2
    r = row_pitch(gt)
    children = [sprite("spr_gridband", PLAY + "bg_grids.png", at(0, 0))]
    for i in range(1, n + 1):
        row, col = divmod(i - 1, per_row)
        x = (col - (per_row - 1) / 2) * 70
        y = (row - 0.5) * r
        # The empty-cell picture lies over the cell's button: the scene keeps an empty cell's
        # button in place (disabled) in most game types and shows the picture over it. A
        # revealed cell's button is hidden (its letter cannot go back): its own tile shows.
        children.append(button("btn_grid%d" % i, "btn_grid", at(x, y)))
        children.append(sprite("spr_grid%d" % i, PLAY + "spr_grid.png", at(x, y)))
        children.append(sprite("spr_revealed%d" % i, PLAY + "spr_revealed.png", at(x, y), visible=False))
        children.append(centred_label("lbl_grid%d" % i, " ", at(x, y), 42))
    children.append(centred_label("lbl_griddash", "-", at(0, 0), 42, color=DARK, visible=False))
    return children


def scene_grid(gt):
    return group("bg_grids", [0, 0, 0], from_top(50, band_at(gt)), children=grid(gt))


def key_count(gt):
    return 16 if gt in WIDE_TYPES else 14


def keys(gt):
    per_row, side_, pitch, distance = key_metrics(gt)
    width = 600
    # A group as tall as the screen: the scene sets the keys' y in content coordinates.
    children = []
    lower = 100 + side_  # above a 100-high banner, as the scene will put them
    for k in range(1, 2 * per_row + 1):
        row, col = divmod(k - 1, per_row)
        x = width / 2 + (col - (per_row - 1) / 2) * pitch
        y = lower + (distance if row == 0 else 0)
        children.append(button("btn_key%d" % k, "btn_key", [x, y, 0, 0], children=[
            label("lbl_key%d" % k, "", [50, 50, 2, 2], [side_, side_], 42 if side_ > 70 else 40, color=DARK),
        ]))
    return group("grp_keys", [width, 100, 4], top(50, 0), anchor=(0.5, 1), children=children)


def footer(gt):
    return [
        backdrop("spr_banner", "spr_banner.png", bottom(50, 0), 0),
        backdrop("spr_bottom", "spr_bottom.png", bottom(50, 0), 0),
        # A round's default answer, when it has one, across the band's top.
        label("lbl_defaultAnswer", "", from_top(50, band_at(gt) - 9), [520, 32], 24,
              color=DARK, visible=False),
    ]


def guess_scene(gt):
    return header(gt) + picture(gt) + hints(gt) + [scene_grid(gt)] + footer(gt) + [keys(gt)]


# ---- the round-complete popup
#
# A panel from the top down to about three quarters of the height, its coloured head with the
# title and the coin reward; below it the solved picture (smaller than in play), the answer band
# and the beat line; the continue button under the panel, where the popup puts it (above the
# banner). The popup drops the guide round's band 60 lower, as the scene does, so the beat line
# keeps that much room below the band.
PANEL_TOP, PANEL_BOTTOM = 2, 74
POPUP_HEAD_H = 120
# Shares of the height from the top: the picture's middle, the band's middle, the beat line's
# middle; and the picture's scale (the popup scales board and zoom pictures again on short
# screens).
POP_AT = {"boards": (32.2, 57.4, 70.4), "brazzel": (32.2, 57.4, 70.4), "zoomin": (31.2, 54.2, 70),
          "riddle": (29.8, 51.2, 69.4), "emoji": (29.4, 50.4, 69)}
POP_SCALE = {"boards": 0.72, "brazzel": 0.72, "zoomin": 0.75, "emoji": 0.85, "riddle": 0.7}
# The zoom area shrinks toward its top-left corner: it stands a fixed distance below the head.
POP_ZOOM_AREA_Y = 312


def pop_at(gt):
    return POP_AT.get(gt, (31, 53.8, 70.6))


def pop_scale(gt):
    return POP_SCALE.get(gt, 0.68)


def panel():
    height = PANEL_BOTTOM - PANEL_TOP
    return {"type": "scale9sprite", "id": "bg_panel", "image": ["", PLAY + "bg_popup.png"],
            "imagesize": [POPUP_ART_W, POPUP_ART_H], "insettop": POPUP_ART_HEAD, "insetbottom": POPUP_CORNER,
            "insetleft": POPUP_CORNER, "insetright": POPUP_CORNER, "boxsize": [600, height, 4],
            "pos": from_top(50, PANEL_TOP + height / 2), "anchor": [0.5, 0.5]}


# The panel picture, cut in nine: its head keeps its height, its middle stretches, its corners
# keep their round (the art tool draws it from the same numbers).
POPUP_ART_W, POPUP_ART_H, POPUP_ART_HEAD, POPUP_CORNER = 200, 240, 130, 40


def popup_head():
    return group("grp_head", [600, POPUP_HEAD_H, 0], from_top(50, PANEL_TOP), anchor=(0.5, 1), children=[
        button("btn_share", "btn_share", at(62, 60), scale=[0.8, 0.8]),
        centred_label("lbl_title", "Correct!", at(300, 44), 46),
        centred_label("lbl_desc", "Well done!", at(300, 92), 22, color=SOFT),
        sprite("spr_level_reward", PLAY + "spr_level_reward.png", at(508, 60), visible=False),
        group("grp_coin", [0, 0, 0], at(460, 60)),
        centred_label("lbl_reward", "", at(528, 60), 28),
    ])


def popup_picture(gt):
    pw, ph = picture_size(gt)
    fw, fh = frame_size(gt)
    k = pop_scale(gt)
    at_share = pop_at(gt)[0]
    pos = from_top(50, at_share)
    if gt == "riddle":
        # The riddle is told in words: a card with its text instead of the picture.
        # The riddle above (only guide rounds carry its text), the answer below.
        card_h = fh * k
        return [sprite("spr_card", PLAY + "frame_image.png", pos, scale=[k, k]),
                label("lbl_riddle", "", from_top(50, at_share - card_h * 0.18 * 100 / 1080),
                      [fw * k - 40, card_h * 0.5], 24, color=DARK, wrap=True),
                centred_label("lbl_answer", "", from_top(50, at_share + card_h * 0.22 * 100 / 1080), 64,
                              color=[200, 60, 100, 255])]
    if gt == "zoomin":
        # The popup shrinks the area toward its top-left corner on short screens (and centres
        # it across again): the credit line shrinks with it, on the picture's lower edge.
        side = fw * k
        return [group("grp_imagearea", [side, side, 0], top(50, POP_ZOOM_AREA_Y), children=[
            sprite("spr_frame", PLAY + "frame_image.png", at(side / 2, side / 2), scale=[k, k]),
            group("grp_image", [pw, ph, 0], at(side / 2, side / 2), scale=[k, k]),
            credit(at(side / 2, side - FRAME_RIM * k - 10), fontsize=15)])]
    if gt in BOARD_TYPES:
        # No boards after the round; the credit line stays in the frame's strip and shrinks
        # with it when the popup shrinks the frame on short screens. The popup puts the line
        # (a box of no height: the text's middle) half its text's height above the frame's
        # bottom: its holder stands a little higher, so the text keeps inside the strip.
        node = board_frame(gt, 0, 0, credit_size=16, boards=False, scale=[k, k])
        node["pos"] = pos
        holder = node["children"][-1]
        holder["pos"] = at(-CREDIT_INSET, -3)
        holder["children"][0]["boxsize"] = [0, 0]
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
    cells = [c for c in grid(gt) if not c["id"].startswith(("spr_grid", "spr_revealed")) or c["id"] == "spr_gridband"]
    return group("bg_grids", [0, 0, 0], from_top(50, pop_at(gt)[1]), children=cells)


# The popup puts the bottom buttons' middle their height above the banner.
CONTINUE_BIG_H, CONTINUE_H = 88, 80


# The rate button's mark (star, coin or gift, one shown by its form) and its title beside it,
# in the button's box (the small continue button's picture).
RATE_W, RATE_H = 280, 80
RATE_MARKS = "kobaltix/images/ad_task/spr_rate_"


def rate_button():
    marks = [sprite("spr_" + kind, RATE_MARKS + kind + ".png", at(40, RATE_H / 2 - 4)) for kind in
             ("normal", "reward", "task")]
    title = label("lbl_ratetitle", "Rate us", at(RATE_W / 2 + 28, RATE_H / 2 - 4), [RATE_W - 90, RATE_H - 16], 26,
                  wrap=True, halign="center")
    return button("btn_rate", "btn_continue", bottom(75, 160), children=marks + [title], visible=False)


def continue_buttons():
    # With the rate button the two share the bottom row, a quarter across from each edge: two
    # small buttons fit side by side on the narrowest area (640) and stay apart on the tablet.
    # Without it the big continue button stands alone in the middle.
    big = button("btn_continue_big", "btn_continue_big", bottom(50, 160), "Continue", 40)
    small = button("btn_continue", "btn_continue", bottom(25, 160), "Continue", 34)
    return [big, small, rate_button()]


def panel_body():
    # Behind the nine pieces of the panel, so no hairline between them lets the screen through:
    # a cross of two rects, one across the panel's straight sides, one between its straight top
    # and bottom, so none of it shows past the round corners.
    height = PANEL_BOTTOM - PANEL_TOP
    inset = POPUP_CORNER - 4
    rect = lambda id_, w, h: {"type": "rect", "id": id_, "boxsize": [w, h, 2], "color": [255, 252, 245],
                              "pos": [50, 50, 4], "anchor": [0.5, 0.5]}
    return group("grp_panelbody", [600, height, 4], from_top(50, PANEL_TOP + height / 2), children=[
        rect("bg_panelbody", 4, 2 * inset), rect("bg_panelbody_mid", 2 * inset, 16)])


def perfect_badge(gt):
    node = sprite("spr_perfect", PLAY + "spr_perfect.png", from_top(50, pop_at(gt)[0] - 6), children=[
        centred_label("lbl_perfect", "PERFECT!", at(110, 56), 30)])
    return node


def complete_popup(gt):
    nodes = [panel_body(), panel(), popup_head()] + popup_picture(gt) + [popup_grid(gt)]
    nodes.append(label("lbl_beat", "", from_top(50, pop_at(gt)[2]), [540, 56], 20, color=DARK, wrap=True))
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
