# shellcheck shell=bash
# The Debian packages that each script needs, and how they are installed. Sourced, never run.
#
#   source scripts/packages.sh
#   install_packages build tests

# Building the programs and running them.
build_packages=(g++ cmake ninja-build pkg-config ccache mold libfuse3-dev fuse3 libncurses-dev qt6-base-dev
  qt6-qpa-plugins fonts-liberation)
# The tests and the benchmarks, with the tools that make and read their disk images and documents.
tests_packages=(libgtest-dev libgmock-dev mtools dosfstools nasm libgsf-bin attr tmux desktop-file-utils)
# Formatting, clang-tidy, the fuzzers, and partition tables looked at by hand.
checks_packages=(clang clang-format clang-tidy libclang-rt-14-dev git fdisk)

# Installs, through sudo, what the named groups lack. It never removes a package: where apt would have to,
# it names what is in the way and fails.
install_packages() {
  local group wanted=() package missing=() as_root=()
  for group in "$@"; do
    group="${group}_packages[@]"
    wanted+=("${!group}")
  done
  if ! command -v dpkg-query >/dev/null; then
    echo "This is not Debian. Install your system's counterparts of: ${wanted[*]}" >&2
    return
  fi
  for package in "${wanted[@]}"; do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  ((EUID == 0)) || as_root=(sudo)
  echo "Installing ${missing[*]}" >&2
  "${as_root[@]}" apt-get update -qq
  if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"; then
    explain_refusal "${missing[@]}"
    return 1
  fi
}

# One line on the packages that apt would remove, and on those of the new ones that push them out.
explain_refusal() {
  local plan removed=() installed=() culprits
  plan=$(apt-get install -s --no-install-recommends "$@" 2>/dev/null) || return 0
  mapfile -t removed < <(awk '$1 == "Remv" { print $2 }' <<<"$plan")
  ((${#removed[@]})) || return 0
  mapfile -t installed < <(awk '$1 == "Inst" { print $2 }' <<<"$plan")
  # A package pushes another out by its Breaks or Conflicts field.
  culprits=$(apt-cache show --no-all-versions "${installed[@]}" 2>/dev/null | awk -v removed="${removed[*]}" '
    BEGIN { split(removed, list, " "); for (i in list) gone[list[i]] = 1 }
    /^Package:/ { package = $2 }
    /^(Breaks|Conflicts):/ {
      sub(/^[^:]*:/, ""); gsub(/\([^)]*\)|\|/, ","); n = split($0, names, ",")
      for (i = 1; i <= n; ++i) { gsub(/[ \t]|:any/, "", names[i]); if (names[i] in gone) found[package] = 1 }
    }
    END { for (package in found) printf "%s%s", (count++ ? ", " : ""), package }')
  echo "Nothing was installed: ${culprits:-these packages} cannot be installed beside ${removed[*]}." \
    "If nothing needs ${removed[*]}, remove it (sudo apt-get remove ${removed[*]}) and try again." >&2
}
