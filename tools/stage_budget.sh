# shellcheck shell=bash
# Sourced by tools/test.sh: the time budget of the test command's later stages.
# CI stops a run at 90 minutes and lands nothing then, and machines of one kind differ
# by more than twice in speed, so each later stage first estimates its cost from what
# this run measured on this machine and starts only when it fits. Plain functions over
# numbers and files, so that tools/stage_budget_test.sh can call them with made-up
# measurements.

# budget_fits <stage> <seconds spent> <estimated seconds> <budget minutes>
# Succeeds when the stage fits; otherwise prints the line the run's end repeats.
budget_fits() {
  local stage=$1 spent=$2 estimate=$3 budget=$4
  if ((spent + estimate <= budget * 60)); then
    return 0
  fi
  echo "LEFT OUT FOR TIME: $stage, estimated $(((estimate + 59) / 60)) min"
  return 1
}

# budget_pending_edges <build dir> <targets...>
# Prints "C <output>" for each compile and "L <output>" for each link the build of these
# targets still has to run. ninja's dry run stops at the manifest's own regeneration
# edge (the globbed source lists always ask for it), so it runs on a copy of the
# manifest that no edge produces; test.sh has just configured the tree.
budget_pending_edges() {
  local dir=$1; shift
  cp "$dir/build.ninja" "$dir/.budget.ninja"
  (cd "$dir" && ninja -f .budget.ninja -n "$@") |
    awk '$2 == "Building" { print "C", $NF } $2 == "Linking" { print "L", $NF }'
  rm -f "$dir/.budget.ninja"
}

# budget_light_objects <build dir>: the objects whose build needs no other step but their
# precompiled header. CMake makes an object wait for the files that its target or the
# targets below it generate, and a generated file waits for the libraries its target
# links: one object of the web layer would bring the whole framework with it.
budget_light_objects() {
  awk '
    $1 == "build" && $2 ~ /^cmake_object_order_depends_target_.*:$/ {
      name = substr($2, 1, length($2) - 1)
      for (i = 5; i <= NF; i++) {
        if ($i ~ /^cmake_object_order_depends_target_/) below[name] = below[name] " " $i
        else if ($i ~ /\/CMakeFiles\/[^\/]*\.dir$/) continue
        else heavy[name] = 1
      }
      next
    }
    $1 == "build" && $2 ~ /\.o:$/ && $(NF - 1) == "||" { order[substr($2, 1, length($2) - 1)] = $NF }
    END {
      for (changed = 1; changed; ) {
        changed = 0
        for (name in below) if (!(name in heavy)) {
          n = split(below[name], names, " ")
          for (i = 1; i <= n; i++) if (names[i] in heavy) { heavy[name] = 1; changed = 1; break }
        }
      }
      for (o in order) if (!(order[o] in heavy)) print o
    }' "$1/build.ninja"
}

# budget_sample <count> <outputs...>: every n-th output, <count> in all, spread over the
# list (ninja lists libraries before the test programs that use them).
budget_sample() {
  local count=$1; shift
  local total=$# i
  ((count > total)) && count=$total
  ((count > 0)) || return 0
  local outputs=("$@")
  for ((i = 0; i < count; i++)); do
    echo "${outputs[i * total / count]}"
  done
}

# budget_durations <build dir>: "<output> <seconds>" for every edge of the tree's
# .ninja_log, its latest run when it ran more than once.
budget_durations() {
  local log=$1/.ninja_log
  [ -f "$log" ] || return 0
  awk -F'\t' '!/^#/ && NF >= 4 { d[$4] = ($2 - $1) / 1000 } END { for (o in d) print o, d[o] }' "$log"
}

# budget_build_seconds <plain durations> <stage durations> <sample> <jobs> <link factor> <pending edges>
# Estimates the build of the pending edges (budget_pending_edges' lines, taken after the
# sample was built). The compiles are the plain tree's times for the same objects scaled
# by the ratio that the sample (a file of outputs just built in the stage's tree) shows,
# stage over plain, the compiler cache's hits included: a warm cache gives a small
# ratio. Links are the plain ones times <link factor>. Without plain times, the
# sample's mean time stands for every compile. Durations are budget_durations' lines.
budget_build_seconds() {
  awk -v jobs="$4" -v linkFactor="$5" '
    FILENAME == ARGV[1] { plain[$1] = $2; next }
    FILENAME == ARGV[2] { stage[$1] = $2; next }
    FILENAME == ARGV[3] { if ($1 in stage) { sampled++; sampleStage += stage[$1]
                                             if ($1 in plain) { pairs++; pairPlain += plain[$1]; pairStage += stage[$1] } }
                          next }
    $1 == "C" { compiles++; if ($2 in plain) { plainSum += plain[$2]; known++ } next }
    $1 == "L" { links++; if ($2 in plain) { linkSum += plain[$2]; linksKnown++ } }
    END {
      if (compiles > 0) {
        if (known > 0 && pairs > 0 && pairPlain > 0) {
          plainSum += (compiles - known) * plainSum / known
          compileSeconds = plainSum * pairStage / pairPlain
        } else if (sampled > 0) {
          compileSeconds = compiles * sampleStage / sampled
        } else {
          compileSeconds = compiles * 10
        }
      }
      if (links > 0) {
        linkSeconds = (linksKnown > 0 ? linkSum * links / linksKnown : links * 10) * linkFactor
      }
      printf "%d\n", (compileSeconds + linkSeconds) / jobs + 0.5
    }' "$1" "$2" "$3" "$6"
}

# budget_test_seconds <plain cost file> <plain tests wall seconds> <slowdown> <select> [drop]
# Estimates a stage's tests from the plain run's own times of the same tests (ctest's
# CTestCostData.txt: name, runs, average seconds): their share of the plain tests' wall
# time, times the stage's slowdown. <select> and [drop] are ctest-style regular
# expressions over the test names (an empty <select> takes every test).
budget_test_seconds() {
  local costs=$1 wall=$2 slowdown=$3 select=$4 drop=${5:-}
  [ -f "$costs" ] || { echo 0; return; }
  # The expressions go through the environment: awk's -v would read their backslashes.
  BUDGET_SELECT=$select BUDGET_DROP=$drop awk -v wall="$wall" -v slowdown="$slowdown" '
    BEGIN { select = ENVIRON["BUDGET_SELECT"]; drop = ENVIRON["BUDGET_DROP"] }
    $0 == "---" { exit }
    NF == 3 { all += $3
              if ((select == "" || $1 ~ select) && (drop == "" || $1 !~ drop)) chosen += $3 }
    END { printf "%d\n", (all > 0 ? wall * chosen / all : 0) * slowdown + 0.5 }' "$costs"
}
