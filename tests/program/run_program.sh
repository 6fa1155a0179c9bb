#!/usr/bin/env bash
# usage: run_program.sh [--earlier-rules] [--setting KEY=VALUE]... [--argument TEXT] [--no-rom] FOLDER INPUT LINE...
#        -- COMMAND... PROGRAM
# Starts the real program in a fresh portable data folder beside a copy of it, with the test cartridge in its roms/,
# plays INPUT to it (see docs/switches/app.md), and passes when it quits cleanly with each LINE, in order, in its log.
# --earlier-rules turns on every switch of an earlier rule (`VO_..._OLD`) that the sources name, all at once.
# --setting puts that line into the folder's settings.ini before the start.
# --argument starts the program with that argument. --no-rom leaves roms/ empty.
set -euo pipefail
settings=() arguments=() cartridge=yes
while [[ $1 == --* ]]; do
    if [[ $1 == --earlier-rules ]]; then
        sources=$(dirname "$0")/../../src
        for name in $(grep -rhoE '"VO_[A-Z0-9_]+_OLD[A-Z0-9_]*"|"VO_ARENA_OLD_[A-Z0-9_]+"' "$sources" | tr -d '"' | sort -u); do
            export "$name=1"
        done
    elif [[ $1 == --setting ]]; then
        settings+=("$2")
        shift
    elif [[ $1 == --argument ]]; then
        arguments+=("$2")
        shift
    elif [[ $1 == --no-rom ]]; then
        cartridge=
    else
        echo "unknown option $1"
        exit 2
    fi
    shift
done
folder=$1 input=$2
shift 2
expected=()
while [[ $1 != -- ]]; do
    expected+=("$1")
    shift
done
shift
command=("${@:1:$#-1}")
program=${!#}

rm -rf "$folder"
mkdir -p "$folder/roms"
cp "$program" "$folder/"
if [[ -n $cartridge ]]; then
    cp "$(dirname "$program")/roms/test.tss" "$folder/roms/"
fi
touch "$folder/portable.txt"
if ((${#settings[@]} > 0)); then
    printf '%s\n' "${settings[@]}" >"$folder/settings.ini"
fi

status=0
SCREEN=800x600 VO_MAKEPACK=0 VO_INPUT=$input timeout 300 "${command[@]}" "$folder/$(basename "$program")" \
    "${arguments[@]}" >"$folder/output.txt" 2>&1 || status=$?
log=$folder/vaskorlo.log
if ((status != 0)); then
    echo "the program ended with status $status"
    cat "$log" 2>/dev/null || cat "$folder/output.txt"
    exit 1
fi

if grep -F "can't be done" "$log"; then
    exit 1
fi

line_number=0
for line in "${expected[@]}"; do
    found=$(tail -n "+$((line_number + 1))" "$log" | grep -n -F -m 1 -- "$line" | cut -d: -f1) || true
    if [[ -z $found ]]; then
        echo "the log lacks \"$line\" after its line $line_number:"
        cat "$log"
        exit 1
    fi
    line_number=$((line_number + found))
done
echo "the log holds each of the ${#expected[@]} lines in order"
