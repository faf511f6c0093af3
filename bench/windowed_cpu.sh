#!/usr/bin/env bash
# CPU time of windowed game frames, two builds side by side: each binary plays the same 600 frames of real
# play (the scenario replay scaled to the window: launches, flights, apples, a clear) in a 540 × 960 window on
# one Xvfb server, drawn by SDL's GL renderer on the machine's software GL. The figure is the whole process's
# CPU time (user + system, every thread: the game's and the GL rasteriser's), divided by the frames. Runs
# alternate A B A B … (the first pair is a warm-up and not counted), so a drift in the machine's speed
# touches both; the ratio A/B is taken pair by pair and its median quoted. Each run also gives its peak
# memory (resident set), and two runs of the title per binary their first frame: the wall time from starting
# the program to the trace's first line, which is written once the first frame has been drawn and presented.
# One of the two starts with an empty cache folder (XDG_CACHE_HOME: nothing rasterised by an earlier run),
# the other with the binary's own cache folder as its earlier runs left it.
#
#   bench/windowed_cpu.sh NEW_BINARY OLD_BINARY [PAIRS]     (PAIRS counted, default 5)
#
# Needs Xvfb, python3 and GNU time (/usr/bin/time). Prints one line per run and a summary.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 NEW_BINARY OLD_BINARY [PAIRS]" >&2
  exit 2
fi
a=$(realpath "$1")
b=$(realpath "$2")
pairs=${3:-5}
frames=600
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The replay is made for a 180 × 320 window; the game scales with the window, so scaled pulls play the same.
python3 - "$here/../tests/scenarios/clear_all_stages.jsonl" "$work/replay.jsonl" <<'EOF'
import json, sys
k = 540 / 180
with open(sys.argv[1]) as src, open(sys.argv[2], "w") as out:
    for line in src:
        e = json.loads(line)
        for key in ("x", "y"):
            if key in e:
                e[key] *= k
        out.write(json.dumps(e) + "\n")
EOF

# A display of our own, picked by the server (-displayfd), so parallel runs do not collide.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 100); do
  display=$(head -n1 "$work/display" 2>/dev/null || true)
  [ -n "$display" ] && break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

# Prints the run's CPU milliseconds per frame.
run() {
  local binary=$1 n=$2
  local data="$work/data-$n"
  rm -rf "$data"
  XDG_CACHE_HOME="$work/cache-$3" /usr/bin/time -f '%U %S %M' -o "$work/time-$n" "$binary" --window 540x960 --scene GameScene --mute \
    --fixed-frame-time --frames "$frames" --replay "$work/replay.jsonl" --data-dir "$data" \
    >"$work/out-$n" 2>&1 || {
    echo "$binary failed:" >&2
    cat "$work/out-$n" >&2
    exit 1
  }
  awk -v f="$frames" '{ printf "%.3f %.0f\n", ($1 + $2) * 1000 / f, $3 / 1024 }' "$work/time-$n"
}

# Prints the wall milliseconds from starting the program on the title to its first frame presented, with
# the cache folder $3.
first() {
  rm -rf "$work/first-$2"
  python3 - "$1" "$work/first-$2" "$3" <<'EOF'
import os, subprocess, sys, time
binary, data, cache = sys.argv[1], sys.argv[2], sys.argv[3]
trace = data + ".jsonl"
env = dict(os.environ, XDG_CACHE_HOME=cache)
start = time.monotonic()
run = subprocess.Popen([binary, "--window", "540x960", "--mute", "--frames", "10", "--trace", trace,
                        "--data-dir", data], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
while not (os.path.exists(trace) and os.path.getsize(trace) > 0) and run.poll() is None:
    time.sleep(0.0005)
print(round((time.monotonic() - start) * 1000))
run.wait()
EOF
}

ratios=()
as=()
bs=()
fas=()
fbs=()
was=()
wbs=()
mas=()
mbs=()
for i in $(seq 0 "$pairs"); do
  # Alternate which goes first, so neither always follows the other's leftovers.
  rm -rf "$work/cold-a" "$work/cold-b"
  if [ $((i % 2)) -eq 0 ]; then
    read -r ta ma < <(run "$a" "a$i" a)
    read -r tb mb < <(run "$b" "b$i" b)
    fa=$(first "$a" "a$i" "$work/cold-a")
    fb=$(first "$b" "b$i" "$work/cold-b")
    wa=$(first "$a" "wa$i" "$work/cache-a")
    wb=$(first "$b" "wb$i" "$work/cache-b")
  else
    read -r tb mb < <(run "$b" "b$i" b)
    read -r ta ma < <(run "$a" "a$i" a)
    fb=$(first "$b" "b$i" "$work/cold-b")
    fa=$(first "$a" "a$i" "$work/cold-a")
    wb=$(first "$b" "wb$i" "$work/cache-b")
    wa=$(first "$a" "wa$i" "$work/cache-a")
  fi
  if [ "$i" -eq 0 ]; then
    echo "warm-up: A $ta ms/frame, B $tb ms/frame (not counted)"
    continue
  fi
  r=$(awk -v x="$ta" -v y="$tb" 'BEGIN { printf "%.3f", x / y }')
  echo "pair $i: A $ta ms/frame ${ma} MB first ${fa}/${wa} ms, B $tb ms/frame ${mb} MB first ${fb}/${wb} ms" \
    "(cold/warm cache), A/B $r"
  as+=("$ta")
  bs+=("$tb")
  ratios+=("$r")
  fas+=("$fa")
  fbs+=("$fb")
  was+=("$wa")
  wbs+=("$wb")
  mas+=("$ma")
  mbs+=("$mb")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "A: $a"
echo "B: $b"
echo "median CPU per frame: A $(median "${as[@]}") ms, B $(median "${bs[@]}") ms; median A/B $(median "${ratios[@]}")" \
  "(range $(printf '%s\n' "${ratios[@]}" | sort -g | head -n1)–$(printf '%s\n' "${ratios[@]}" | sort -g | tail -n1))"
echo "median peak memory: A $(median "${mas[@]}") MB, B $(median "${mbs[@]}") MB"
echo "median first frame (from the start to the first frame presented): cold cache A $(median "${fas[@]}") ms," \
  "B $(median "${fbs[@]}") ms; warm cache A $(median "${was[@]}") ms, B $(median "${wbs[@]}") ms"
