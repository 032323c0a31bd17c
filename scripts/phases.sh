# Phases of scripts/test and scripts/run, sourced by both: each phase is announced when it starts and
# when it ends, with its time; a failure names the phase it happened in. Usage:
#   . scripts/phases.sh <script name>;  phase "release build";  ...;  phase_done;  ...;  finish "<summary>"
phases_script=$1
phases_start=$(date +%s)
phases_current=""

phases_clock() {  # seconds -> "42 s" or "3 min 07 s"
  local s=$1
  if [ "$s" -lt 60 ]; then echo "$s s"; else printf '%d min %02d s\n' $((s / 60)) $((s % 60)); fi
}

phase() {
  phases_current=$1
  phases_phase_start=$(date +%s)
  echo "[$phases_script] $phases_current ..."
}

phase_done() {
  echo "[$phases_script] $phases_current: done in $(phases_clock $(($(date +%s) - phases_phase_start)))"
  phases_current=""
}

# The one summary line: on success the caller's, on any failure the phase that failed.
finish() {
  trap - EXIT
  echo "$phases_script: $1 in $(phases_clock $(($(date +%s) - phases_start)))"
}

phases_on_exit() {
  local status=$?
  [ "$status" -eq 0 ] && return
  echo "$phases_script: FAILED${phases_current:+ in $phases_current} (exit $status) after $(phases_clock $(($(date +%s) - phases_start)))"
}
trap phases_on_exit EXIT
