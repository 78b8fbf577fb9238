# Sourced by the benchmarks that run one or two builds in turn: the bin folders of the
# build directories given as $1 (default build) and $2, relative to $top or absolute,
# in the array bins.
# shellcheck shell=bash disable=SC2034
bins=()
for b in "${1:-build}" ${2:+"$2"}; do
  case "$b" in /*) bins+=("$b/bin") ;; *) bins+=("$top/$b/bin") ;; esac
done
