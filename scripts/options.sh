# shellcheck shell=bash
# Sourced by a script once it is at the top of the repository. --help or -h prints the script's opening comment,
# and an option that the script does not know ends it with one line on standard error and exit code 2. The script
# lists the options that it knows in `known_options` first, as patterns ("-j[0-9]*"); a long one may take its
# value after '='.

declare -a known_options
script_name=$(basename "$(dirname "$0")")/$(basename "$0")

print_usage() { sed -n '2,${/^#/!q;s/^# \{0,1\}//;p;}' "$0"; }

is_known_option() {
  local pattern
  for pattern in "${known_options[@]}"; do
    # shellcheck disable=SC2053 # a pattern
    [[ $1 == $pattern || ${1%%=*} == $pattern ]] && return 0
  done
  return 1
}

for argument; do
  case $argument in
    -h | --help)
      print_usage
      exit 0
      ;;
    -*)
      if ! is_known_option "$argument"; then
        echo "$script_name: unknown option $argument (see $script_name --help)" >&2
        exit 2
      fi
      ;;
  esac
done
unset argument
