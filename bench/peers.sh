#!/usr/bin/env bash
# The whole process against its peers: `parsurf render`, gnuplot 5.4 and
# matplotlib 3.6 drawing the same picture, the default half torus
#   x = sin(r)*(4+2*cos(s)), y = cos(r)*(4+2*cos(s)), z = 2*sin(s),
#   r from 0 to 6.28, s from 3.14 to 6.28,
# as a wire mesh, with hidden lines and shaded by height under its mesh, at
# 600x500 and 1920x1080 with 40 and 200 steps, each to a PNG file. Each
# figure is the median wall time of RUNS runs of the process, from its start
# to its exit (matplotlib: of MPL_RUNS, its start-up is long); the last
# column is parsurf's time over gnuplot's.
#
# Usage: bench/peers.sh [PARSURF]   (default: build/parsurf; run by hand,
# not in CI; installs gnuplot-nox and python3-matplotlib when missing)
set -euo pipefail
parsurf=$(realpath "${1:-build/parsurf}")
runs=${RUNS:-7}
mpl_runs=${MPL_RUNS:-3}
python=/usr/bin/python3

missing=()
command -v gnuplot >/dev/null || missing+=(gnuplot-nox)
"$python" -c 'import matplotlib' 2>/dev/null || missing+=(python3-matplotlib)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >torus.py <<'PY'
import sys
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np
style, width, height, steps, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
r, s = np.meshgrid(np.linspace(0, 6.28, steps + 1), np.linspace(3.14, 6.28, steps + 1))
x, y, z = np.sin(r) * (4 + 2 * np.cos(s)), np.cos(r) * (4 + 2 * np.cos(s)), 2 * np.sin(s)
fig = plt.figure(figsize=(width / 100, height / 100), dpi=100)
ax = fig.add_subplot(projection="3d")
ax.set_axis_off()
if style == "wire":
    ax.plot_wireframe(x, y, z, color="red", linewidth=0.5, rstride=1, cstride=1)
elif style == "hidden":
    ax.plot_surface(x, y, z, color="white", edgecolor="red", linewidth=0.5, shade=False,
                    rstride=1, cstride=1)
else:
    ax.plot_surface(x, y, z, cmap="viridis", edgecolor="darkred", linewidth=0.3,
                    rstride=1, cstride=1)
fig.savefig(out)
PY

# gnuplot's script for STYLE WIDTH HEIGHT STEPS.
gnuplot_script() {
  local style=$1 width=$2 height=$3 steps=$4
  echo "set terminal pngcairo size $width,$height"
  echo "set output 'g.png'"
  echo "set parametric; set urange [0:6.28]; set vrange [3.14:6.28]"
  echo "set isosamples $((steps + 1)),$((steps + 1)); set samples $((steps + 1)),$((steps + 1))"
  echo "unset key; unset border; unset tics; unset colorbox"
  case $style in
    wire) echo "splot sin(u)*(4+2*cos(v)), cos(u)*(4+2*cos(v)), 2*sin(v) with lines lc rgb 'red'" ;;
    hidden) echo "set hidden3d"
            echo "splot sin(u)*(4+2*cos(v)), cos(u)*(4+2*cos(v)), 2*sin(v) with lines lc rgb 'red'" ;;
    shaded) echo "set pm3d depthorder border lc rgb '#8b0000' lw 0.5; set palette defined (0 '#440154', 1 '#21908d', 2 '#fde725')"
            echo "splot sin(u)*(4+2*cos(v)), cos(u)*(4+2*cos(v)), 2*sin(v) with pm3d" ;;
  esac
}

# median_ms RUNS COMMAND...: the median wall time of the command, in ms.
median_ms() {
  local count=$1
  shift
  local times=()
  for _ in $(seq "$count"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

printf '%-7s %-10s %5s %10s %10s %12s %9s\n' style size steps parsurf gnuplot matplotlib ratio
for style in wire hidden shaded; do
  case $style in
    wire) options=() ;;
    hidden) options=(--hidden) ;;
    shaded) options=(--shade height) ;;
  esac
  for size in 600x500 1920x1080; do
    width=${size%x*}
    height=${size#*x}
    for steps in 40 200; do
      gnuplot_script "$style" "$width" "$height" "$steps" >g.gp
      p=$(median_ms "$runs" "$parsurf" render "${options[@]}" --size "$size" --steps "$steps" \
        --output p.png)
      g=$(median_ms "$runs" gnuplot g.gp)
      m=$(median_ms "$mpl_runs" "$python" torus.py "$style" "$width" "$height" "$steps" m.png)
      ratio=$(awk -v p="$p" -v g="$g" 'BEGIN { printf "%.2f", p / g }')
      printf '%-7s %-10s %5s %8s ms %8s ms %10s ms %9s\n' "$style" "$size" "$steps" "$p" "$g" "$m" \
        "$ratio"
    done
  done
done
