#!/usr/bin/env bash
# Synthesises the game's sound effects with sox and encodes them with lame into each app
# folder given, as res/audio/s_<id>.mp3 (the names the game plays them by). The results are
# committed; the build and the tests never need sox or lame.
#   tools/content/make_sounds.sh apps/normal apps/boards ...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 APP_DIR..." >&2; exit 2; }
command -v sox >/dev/null && command -v lame >/dev/null || { echo "$0: needs sox and lame" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tone() { sox -n -r 44100 -c 1 -b 16 "$work/$1.wav" synth "${@:2}"; }

# Short, quiet clicks for presses; a bell for the boards flying off; a rising arpeggio for a
# finished round or pack; a low buzz for a wrong answer.
tone click  0.035 sine 1500 fade q 0 0.035 0.03 gain -8
tone key    0.05  pluck 880 fade q 0 0.05 0.045 gain -6
tone tap    0.045 sine 660 sine 990 fade q 0 0.045 0.04 gain -9
tone grid   0.08  sine 700:420 fade q 0 0.08 0.07 gain -8
tone wrong  0.32  square 150 square 155 gain -10 lowpass 1200 fade t 0.005 0.32 0.12
tone remove 0.25  pinknoise band 2500 1500 gain 4 fade h 0.02 0.25 0.15
tone bubble 0.12  sine 320:980 fade q 0.005 0.12 0.06 gain -7
tone ding   0.7   sine 1320 sine 2640 gain -10 fade l 0 0.7 0.65
tone pop    0.08  sine 260:820 fade q 0 0.08 0.05 gain -6
for n in 0:523.25 1:659.25 2:783.99 3:1046.5; do
  tone "up${n%%:*}" 0.14 pluck "${n#*:}" fade q 0 0.14 0.1 gain -5
done
sox "$work/up0.wav" "$work/up1.wav" "$work/up2.wav" "$work/up3.wav" "$work/levelup_raw.wav"
sox "$work/levelup_raw.wav" "$work/levelup.wav" pad 0 0.3 reverb 30 fade q 0 0.86 0.3

for dir in "$@"; do
  mkdir -p "$dir/res/audio"
  for id in click key tap grid wrong remove bubble ding pop levelup; do
    lame --quiet -m m -b 64 "$work/$id.wav" "$dir/res/audio/s_$id.mp3"
  done
done
