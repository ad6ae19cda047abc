#!/usr/bin/env bash
# Fails when a folder of src/ includes a folder above it. The layers, from
# the bottom; folders on one line stand side by side and use neither each
# other nor anything above them.
set -euo pipefail
cd "$(dirname "$0")/../src"

layers=(
  "base"
  "ports"
  "dos"
  "screen"
  "config loganalysis"
  "report"
  "tty dosfs picture win"
  "app"
)

declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done

status=0
for dir in */; do
  dir=${dir%/}
  if [[ -z "${rank[$dir]+set}" ]]; then
    echo "src/$dir: a folder with no layer; add it to scripts/check_layers.sh"
    status=1
    continue
  fi
  while IFS=: read -r file line include; do
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$include")
    [[ "$target" == "$dir" ]] && continue
    if [[ -z "${rank[$target]+set}" ]] ||
       (( ${rank[$target]} >= ${rank[$dir]} )); then
      echo "$file:$line: src/$dir must not include $target/ ($include)"
      status=1
    fi
  done < <(grep -Hn '^#include "[^"]*/' "$dir"/* || true)
done
[[ $status == 0 ]] && echo "layers: every include points down"
exit $status
