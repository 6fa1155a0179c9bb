#!/usr/bin/env bash
# usage: play_refuses.sh FOLDER PLAY
# Gives PLAY an empty file and an image of the wrong size. It must refuse each with the translator's one line and a
# failing status, before a build of the game has begun.
set -euo pipefail
folder=$1 play=$2
rm -rf "$folder"
mkdir -p "$folder"
folder=$(realpath -- "$folder")
: >"$folder/empty.tss"
head -c 1000 /dev/zero >"$folder/short.tss"

for case in "empty.tss|the ROM is empty" "short.tss|not a Tessel System ROM (size)"; do
    file=$folder/${case%%|*} expected="$folder/${case%%|*}: error: ${case#*|}"
    status=0
    timeout 240 "$play" "$file" >"$folder/output.txt" 2>&1 || status=$?
    if ((status == 0)) || [[ $(tail -n 1 "$folder/output.txt") != "$expected" ]] ||
        grep -q -e "Translating game" "$folder/output.txt"; then
        echo "play $file ended with status $status, and not with \"$expected\" alone:"
        cat "$folder/output.txt"
        exit 1
    fi
done
echo "both refused before the game's build"
